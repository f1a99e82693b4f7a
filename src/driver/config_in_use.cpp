/*
 * Settles the install paths, chooses the path and loads the file in one read; path is set even on
 * failure, and read turns true only once the bytes are in.
 */
#include "driver/config_in_use.h"

#include "base/file_error.h"
#include "base/file_system.h"
#include "base/stream_text.h"
#include "driver/startup.h"
#include "tables/config_file.h"

ConfigInUse ReadConfigInUse(const char* argv0, const char* configPath) {
  // Comes first because DefaultConfigPath takes no argument: argv0 can affect the default path
  // only through this call.
  SetInstallPaths(argv0);
  ConfigInUse config;
  config.path = configPath != nullptr ? configPath : DefaultConfigPath();
  FileResult<FileHandle> file = OpenForReading(config.path);
  FileError error = file.value ? ReadAllBytes(file.value.get(), &config.bytes) : file.error;
  if (error.failed()) {
    ReportFileFailure("reading the configuration file", config.path, error);
    return config;
  }
  config.read = true;
  return config;
}
