#include "tables/config_file.h"

#include <cerrno>

#include "base/debug_log.h"
#include "base/fatal.h"
#include "base/file_failure.h"
#include "base/globals.h"

std::string DefaultConfigPath() {
  return ZELKPATH + kConfigFileName;
}

FileHandle OpenConfigFile(std::FILE* log, std::optional<std::string>* configFilePath) {
  Trace(log, " Inside OpenConfigFile.\n");
  std::string path;
  if (configFilePath->has_value()) {
    path = **configFilePath;
  } else {
    path = AllocString(LINE_MAX_CHARS + 1,
                       "Insufficient memory available for configFilePath in OpenConfigFile.");
    path.append(DefaultConfigPath());
  }
  Trace(log, "\n Using config file path: '%s'.\n\n", path.c_str());
  FileHandle file = OpenFile(path, "r");
  if (!file) {
    ReportFileFailure("reading the configuration file", path, errno);
    Trace(log, "\n Unable to open configFile = '%s' in OpenConfigFile.\n", path.c_str());
    FatalExit(" Cannot open configFile in OpenConfigFile.");
  }
  *configFilePath = path;
  Trace(log, " Outside OpenConfigFile.\n");
  return file;
}
