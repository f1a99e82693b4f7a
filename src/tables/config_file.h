// Locating and opening the configuration file.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "base/debug_log.h"
#include "base/fatal.h"
#include "base/stream_text.h"

// ZELKPATH followed by zelkconf.txt.
std::string DefaultConfigPath();

// The configuration file opened for reading, or what ends the run.
struct OpenedConfig {
  FileHandle file;
  Fatal fatal;
};

// Opens *configFilePath for reading, or the default location when it is unset,
// which is then stored in it. When the file cannot be opened, says so on
// standard error and in the log and gives the run's end.
OpenedConfig OpenConfigFile(DebugLog* log, std::optional<std::string>* configFilePath);
