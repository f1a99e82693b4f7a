/*
 * Settles on one path, the caller's or else the default, and tries it once, returning an open
 * handle or the failure's details.
 */
#include "tables/config_file.h"

#include "base/file_error.h"
#include "base/file_system.h"
#include "base/globals.h"
#include "base/stream_text.h"

std::string DefaultConfigPath() {
  // Nothing is put between the two, so any separator must come from ZELKPATH.
  return ZELKPATH + kConfigFileName;
}

OpenedConfig OpenConfigFile(DebugLog* log, std::optional<std::string>* configFilePath) {
  Trace(log, " Inside OpenConfigFile.\n");
  std::string path;
  // A set but empty path still counts as set: no default replaces it.
  if (configFilePath->has_value()) {
    path = **configFilePath;
  } else {
    path = AllocString(LINE_MAX_CHARS + 1,
                       "Insufficient memory available for configFilePath in OpenConfigFile.");
    path.append(DefaultConfigPath());
  }
  Trace(log, "\n Using config file path: '%s'.\n\n", path.c_str());
  FileResult<FileHandle> opened = OpenForReading(path);
  // Failing here leaves *configFilePath untouched, so an unset one stays unset.
  if (!opened.value) {
    Trace(log, "\n Unable to open configFile = '%s' in OpenConfigFile.\n", path.c_str());
    return {nullptr, {" Cannot open configFile in OpenConfigFile."}, path, opened.error};
  }
  *configFilePath = path;
  Trace(log, " Outside OpenConfigFile.\n");
  return {std::move(opened.value), {}, path, {}};
}
