// The platform's way to open an application, as the Windows shell's "open"
// verb does. One implementation per platform: shell_posix.cpp, shell_win32.cpp.
#pragma once

#include <string>

// The file that a start fails on.
enum class StartFault {
  kNone,
  kProgram,      // the file to start
  kInterpreter,  // the interpreter that a script's "#!" line names
  kDirectory,    // the working directory
};

struct ShellResult {
  bool started = false;
  std::string reason;  // why it did not start, as the platform words it; empty when it started
  StartFault fault = StartFault::kNone;  // what reason is about; kNone when it started
  std::string faultPath;                 // the interpreter's path, for kInterpreter
};

// Starts file with the command-line text parameters in directory (the current
// directory when empty) and returns without waiting for it. Its first step
// is the lookup that CheckShellOpen answers with: a start it refuses is not
// attempted. A start that the platform reports as failed comes back with
// started false and the platform's own words for why.
ShellResult ShellOpen(const std::string& file, const std::string& parameters,
                      const std::string& directory);

// What ShellOpen(file, ..., directory) would meet, as far as can be told
// without starting anything, by the start's own first step: started false
// with the reason when the directory cannot be started in, or the file is not
// found where the start looks for it (or, on POSIX, may not be executed, or is
// no program of the machine, or names an interpreter that cannot be run);
// started true when the start would be attempted. A file that passes can
// still fail to start.
ShellResult CheckShellOpen(const std::string& file, const std::string& directory);

// Whether the file that ShellOpen(file, ..., directory) opens is a batch
// program, which the command interpreter runs with the parameter string as
// part of its command line (Windows; never on POSIX, where no shell is used).
bool OpensBatchProgram(const std::string& file, const std::string& directory);
