// Locating and opening the configuration file.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "base/files.h"

// ZELKPATH followed by zelkconf.txt.
std::string DefaultConfigPath();

// Opens *configFilePath for reading, or the default location when it is unset,
// which is then stored in it. Ends the run when the file cannot be opened.
FileHandle OpenConfigFile(std::FILE* log, std::optional<std::string>* configFilePath);
