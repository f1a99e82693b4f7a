// Writing the decoded copy of the configuration file.
#pragma once

#include <string>
#include <vector>

#include "base/debug_log.h"
#include "base/file_roles.h"

// ZELKPATH followed by zelkconfDECOD.txt: where the decoded copy is written.
std::string DecodedCopyPath();

// Writes zelkconfDECOD.txt beside the executable: every line of the
// configuration file at its default location, unscrambled. Not when it is one
// of roles, the run's files, in another role than the decoded copy's.
void DecodConfigFile(DebugLog* log, const FileRoles& roles);

// The stored lines of the configuration file at path, read whole. A failure
// when it cannot be opened or read to its end: a copy of what came before a
// read error would pass for the whole configuration.
FileError ReadStoredLines(const std::string& path, std::vector<std::string>* storedLines);
