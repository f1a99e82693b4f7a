// Writing the decoded copy of the configuration file.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// ZELKPATH followed by zelkconfDECOD.txt: where the decoded copy is written.
std::string DecodedCopyPath();

// Writes zelkconfDECOD.txt beside the executable: every line of the
// configuration file at its default location, unscrambled.
void DecodConfigFile(std::FILE* log);

// The stored lines of the configuration file at path, read whole. False, with
// errno saying why, when it cannot be opened or read to its end: a copy of
// what came before a read error would pass for the whole configuration.
bool ReadStoredLines(const std::string& path, std::vector<std::string>* storedLines);
