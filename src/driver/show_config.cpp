#include "driver/show_config.h"

#include <cstdio>
#include <string>

#include "base/console_text.h"
#include "base/standard_output.h"
#include "driver/config_in_use.h"
#include "maintenance/config_text.h"
#include "tables/plain_config.h"
#include "tables/raw_lines.h"
#include "tables/row_table.h"

int ShowConfig(const char* argv0, const char* configPath) {
  const ConfigInUse config = ReadConfigInUse(argv0, configPath);
  if (!config.read) return 1;
  // Unscrambled, a file written as plain text would show as noise.
  if (PlainTextDefinitionLine(config.bytes, TableOfText(config.bytes, LineCoding::kScrambled))) {
    ConsolePrint(stderr, "zelkrun: reading the configuration file: '%s': %s\n", config.path.c_str(),
                 kPlainTextConfig);
    return 1;
  }
  // LF, as every text on standard output: the console's text mode on
  // Windows makes it the CR LF of the copy's file.
  std::string text = DecodedConfigText(RawLinesOf(config.bytes), "\n");
  return StandardOutputWritten(ConsoleWrite(stdout, text)) ? 0 : 1;
}
