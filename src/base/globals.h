// The process-wide values of a run. Each is set at the start of a run and
// read by several subsystems; there is one thread and no lock. The debug
// log's verbosity travels with the log itself (base/debug_log.h).
#pragma once

#include <cstdint>
#include <string>

// Capacity of a line, a path or a parameter string, in characters.
inline constexpr int LINE_MAX_CHARS = 800;

// Bare file name of the default debug log.
inline constexpr const char* DEBUGFILE = "zelklog.txt";
// Bare file name of the configuration file beside the executable.
inline constexpr const char* kConfigFileName = "zelkconf.txt";
// Bare file name of the decoded copy of the configuration file.
inline constexpr const char* kDecodedConfigFileName = "zelkconfDECOD.txt";
// Shown by the banner and the version lines.
inline constexpr const char* kVersionText = "Zelkrun. Version 2.1";

// The install directory: empty, or ending in a separator so that a file name is
// appended directly. Set once at start-up.
extern std::string ZELKPATH;

// Whether ZELKPATH is the folder that ZELKRUN_HOME names rather than the
// install folder. Set once at start-up.
extern bool zelkrunHomeGiven;

// ZELKPATH followed by DEBUGFILE: where the default debug log lives.
extern std::string debugFilePath;

// Row counts of the last to-do table and the last configuration table read.
extern std::int64_t toDoRowCount;
extern std::int64_t configRowCount;

// Gives every value above the one it has before a run begins, so that a run
// does not inherit what an earlier run in the same process left behind.
void ResetRunValues();
