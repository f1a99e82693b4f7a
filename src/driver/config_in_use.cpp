#include "driver/config_in_use.h"

#include "base/file_error.h"
#include "driver/startup.h"
#include "maintenance/decod_config_file.h"
#include "tables/config_file.h"

ConfigInUse ReadConfigInUse(const char* argv0, const char* configPath) {
  SetInstallPaths(argv0);
  ConfigInUse config;
  config.path = configPath != nullptr ? configPath : DefaultConfigPath();
  if (FileError error = ReadStoredLines(config.path, &config.storedLines); error.failed()) {
    ReportFileFailure("reading the configuration file", config.path, error);
    return config;
  }
  config.read = true;
  return config;
}
