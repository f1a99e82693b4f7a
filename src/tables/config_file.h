// Locating and opening the configuration file.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "base/debug_log.h"
#include "base/fatal.h"
#include "base/file_error.h"
#include "base/stream_text.h"

// ZELKPATH followed by zelkconf.txt.
std::string DefaultConfigPath();

// The configuration file opened for reading, or what ends the run, with the
// path that could not be opened and why, for the caller's report.
struct OpenedConfig {
  FileHandle file;
  Fatal fatal;
  std::string path;
  FileError error;
};

// Opens *configFilePath for reading, or the default location when it is unset,
// which is then stored in it. When the file cannot be opened, says so in the
// log and gives the run's end; the caller tells standard error, which knows
// what the to-do file around it asks for.
OpenedConfig OpenConfigFile(DebugLog* log, std::optional<std::string>* configFilePath);
