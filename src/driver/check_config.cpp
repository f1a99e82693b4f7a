/*
 * Reads the configuration through ReadConfigInUse, gathers the findings on rows and on programs
 * into one list sorted by line, and prints that list before turning it into the exit status.
 */
#include "driver/check_config.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/console_text.h"
#include "base/globals.h"
#include "driver/config_in_use.h"
#include "driver/standard_output.h"
#include "launch/config_findings.h"
#include "tables/numbered_rows.h"
#include "tables/plain_config.h"

namespace {

std::vector<ConfigFinding> FindingsOf(const std::vector<std::string>& storedLines) {
  // Has to come before NumberRows, which is told to take the lines as scrambled; plain text would
  // be decoded into nonsense rows.
  if (std::optional<int> line = PlainTextDefinitionLine(storedLines)) {
    return {{*line, kPlainTextConfig}};
  }
  const NumberedRows config = NumberRows(storedLines, LineCoding::kScrambled);
  std::vector<ConfigFinding> findings = RowFindings(config);
  std::vector<ConfigFinding> programs = ProgramFindings(config, ZELKPATH);
  findings.insert(findings.end(), programs.begin(), programs.end());
  // Stable, so that on a shared line the row findings stay ahead of the program findings.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const ConfigFinding& a, const ConfigFinding& b) { return a.line < b.line; });
  return findings;
}

}  // namespace

int CheckConfig(const char* argv0, const char* configPath) {
  const ConfigInUse config = ReadConfigInUse(argv0, configPath);
  if (!config.read) return 1;
  const std::vector<ConfigFinding> findings = FindingsOf(config.storedLines);
  bool shown = true;
  for (const ConfigFinding& finding : findings) {
    // The print stands left of &&, so after a failed write the later findings are still tried,
    // while shown stays false.
    shown = ConsolePrint(stdout, "%s:%d: %s\n", config.path.c_str(), finding.line,
                         finding.what.c_str()) &&
            shown;
  }
  shown = StandardOutputWritten(shown);
  return shown && findings.empty() ? 0 : 1;
}
