/*
 * Decodes the stored bytes into a table, gathers the findings on its rows and its programs in one
 * list, prints them and turns the outcome into an exit status. The file itself is not opened here:
 * path serves only to label the output.
 */
#include "check/check_config.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/console_text.h"
#include "base/globals.h"
#include "base/standard_output.h"
#include "check/config_findings.h"
#include "tables/plain_config.h"
#include "tables/row_table.h"

namespace {

// The findings on the configuration file of storedBytes, each at the line of
// the table the run reads.
std::vector<ConfigFinding> FindingsOf(std::string_view storedBytes) {
  const RowTable config = TableOfText(storedBytes, LineCoding::kScrambled);
  if (std::optional<int> line = PlainTextDefinitionLine(storedBytes, config)) {
    return {{*line, kPlainTextConfig}};
  }
  std::vector<ConfigFinding> findings = RowFindings(config);
  std::vector<ConfigFinding> programs = ProgramFindings(config, ZELKPATH);
  findings.insert(findings.end(), programs.begin(), programs.end());
  // Stable, so that on a line with findings of both sorts those on the row stay ahead of those on
  // its program.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const ConfigFinding& a, const ConfigFinding& b) { return a.line < b.line; });
  return findings;
}

}  // namespace

int CheckConfig(const std::string& path, std::string_view storedBytes) {
  const std::vector<ConfigFinding> findings = FindingsOf(storedBytes);
  bool shown = true;
  for (const ConfigFinding& finding : findings) {
    // The print stands left of && so that the remaining findings are still tried after one write
    // has failed.
    shown = ConsolePrint(stdout, "%s:%d: %s\n", path.c_str(), finding.line, finding.what.c_str()) &&
            shown;
  }
  shown = StandardOutputWritten(shown);
  return shown && findings.empty() ? 0 : 1;
}
