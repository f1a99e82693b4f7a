#include "driver/check_config.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/console_text.h"
#include "base/file_error.h"
#include "base/globals.h"
#include "driver/startup.h"
#include "launch/config_findings.h"
#include "maintenance/decod_config_file.h"
#include "tables/config_file.h"
#include "tables/numbered_rows.h"
#include "tables/plain_config.h"

namespace {

std::vector<ConfigFinding> FindingsOf(const std::vector<std::string>& storedLines) {
  if (std::optional<int> line = PlainTextDefinitionLine(storedLines)) {
    return {{*line, kPlainTextConfig}};
  }
  const NumberedRows config = NumberRows(storedLines, 1);
  std::vector<ConfigFinding> findings = RowFindings(config);
  std::vector<ConfigFinding> programs = ProgramFindings(config, ZELKPATH);
  findings.insert(findings.end(), programs.begin(), programs.end());
  std::stable_sort(findings.begin(), findings.end(),
                   [](const ConfigFinding& a, const ConfigFinding& b) { return a.line < b.line; });
  return findings;
}

}  // namespace

int CheckConfig(const char* argv0, const char* configPath) {
  SetInstallPaths(argv0);
  const std::string path = configPath != nullptr ? configPath : DefaultConfigPath();
  std::vector<std::string> storedLines;
  if (FileError error = ReadStoredLines(path, &storedLines); error.failed()) {
    ReportFileFailure("reading the configuration file", path, error);
    return 1;
  }
  const std::vector<ConfigFinding> findings = FindingsOf(storedLines);
  bool shown = true;
  for (const ConfigFinding& finding : findings) {
    shown = ConsolePrint(stdout, "%s:%d: %s\n", path.c_str(), finding.line, finding.what.c_str()) &&
            shown;
  }
  shown = std::fflush(stdout) == 0 && shown;
  return shown && findings.empty() ? 0 : 1;
}
