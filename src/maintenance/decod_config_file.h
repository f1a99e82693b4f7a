// Writing the decoded copy of the configuration file.
#pragma once

#include <string>
#include <vector>

#include "base/debug_log.h"

// ZELKPATH followed by zelkconfDECOD.txt: where the decoded copy is written.
std::string DecodedCopyPath();

// Writes zelkconfDECOD.txt beside the executable: every line of the
// configuration file at its default location, unscrambled.
void DecodConfigFile(DebugLog* log);

// The stored lines of the configuration file at path, read whole. A failure
// when it cannot be opened or read to its end: a copy of what came before a
// read error would pass for the whole configuration.
FileError ReadStoredLines(const std::string& path, std::vector<std::string>* storedLines);
