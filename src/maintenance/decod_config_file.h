// Writing the decoded copy of the configuration file.
#pragma once

#include <string>
#include <vector>

#include "base/debug_log.h"
#include "base/file_roles.h"
#include "base/replace_file.h"

// ZELKPATH followed by zelkconfDECOD.txt: where the decoded copy is written.
std::string DecodedCopyPath();

// Writes zelkconfDECOD.txt beside the executable: every line of the
// configuration file at its default location, unscrambled. Not when it is one
// of roles, the run's files, in another role than the decoded copy's. False
// when the copy was not written, which standard error then tells.
bool DecodConfigFile(DebugLog* log, const FileRoles& roles);

// Whether the decoded copy may replace the file at newFilePath: none of roles
// in another role, and replaceable. With pending the replacement is begun
// there, as the copy begins it; without, nothing is created (a dry run).
FileError CheckCopyTarget(const std::string& newFilePath, const FileRoles& roles,
                          PendingFile* pending);

// Tells on standard error and in the log that the configuration at
// configFilePath cannot be read for the copy.
void ReportUnreadableSource(DebugLog* log, const std::string& configFilePath,
                            const FileError& error);

// The stored lines of the configuration file at path, read whole. A failure
// when it cannot be opened or read to its end: a copy of what came before a
// read error would pass for the whole configuration.
FileError ReadStoredLines(const std::string& path, std::vector<std::string>* storedLines);
