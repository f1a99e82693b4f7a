// The configuration file that --show-config and --check-config read, without
// a run.
#pragma once

#include <string>

struct ConfigInUse {
  std::string path;
  std::string bytes;  // the file as it stands, read once
  bool read = false;  // false when it could not be read, which standard error tells
};

// Reads configPath whole, or the default configuration beside the executable
// named by argv0 when it is null, as a run finds it.
ConfigInUse ReadConfigInUse(const char* argv0, const char* configPath);
