#include "driver/show_config.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/console_text.h"
#include "base/file_error.h"
#include "driver/startup.h"
#include "maintenance/config_text.h"
#include "maintenance/decod_config_file.h"
#include "tables/config_file.h"
#include "tables/plain_config.h"

int ShowConfig(const char* argv0, const char* configPath) {
  SetInstallPaths(argv0);
  const std::string path = configPath != nullptr ? configPath : DefaultConfigPath();
  std::vector<std::string> storedLines;
  if (FileError error = ReadStoredLines(path, &storedLines); error.failed()) {
    ReportFileFailure("reading the configuration file", path, error);
    return 1;
  }
  // Unscrambled, a file written as plain text would show as noise.
  if (PlainTextDefinitionLine(storedLines)) {
    ConsolePrint(stderr, "zelkrun: reading the configuration file: '%s': %s\n", path.c_str(),
                 kPlainTextConfig);
    return 1;
  }
  // LF, as every text on standard output: the console's text mode on
  // Windows makes it the CR LF of the copy's file.
  std::string text = DecodedConfigText(storedLines, "\n");
  bool shown = ConsoleWrite(stdout, text) && std::fflush(stdout) == 0;
  return shown ? 0 : 1;
}
