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

std::vector<ConfigFinding> StoredConfigFindings(std::string_view storedBytes, int firstLine) {
  RowTable config = TableOfText(storedBytes, LineCoding::kScrambled);
  if (std::optional<int> line = PlainTextDefinitionLine(storedBytes, config)) {
    return {{*line + firstLine - 1, kPlainTextConfig}};
  }
  // Every finding names the lines of the rows, its own and those it points to.
  for (TableRow& row : config.rows) row.line += firstLine - 1;
  std::vector<ConfigFinding> findings = RowFindings(config);
  std::vector<ConfigFinding> programs = ProgramFindings(config, ZELKPATH);
  findings.insert(findings.end(), programs.begin(), programs.end());
  std::stable_sort(findings.begin(), findings.end(),
                   [](const ConfigFinding& a, const ConfigFinding& b) { return a.line < b.line; });
  return findings;
}

int CheckConfig(const std::string& path, std::string_view storedBytes) {
  const std::vector<ConfigFinding> findings = StoredConfigFindings(storedBytes);
  bool shown = true;
  for (const ConfigFinding& finding : findings) {
    shown = ConsolePrint(stdout, "%s:%d: %s\n", path.c_str(), finding.line, finding.what.c_str()) &&
            shown;
  }
  shown = StandardOutputWritten(shown);
  return shown && findings.empty() ? 0 : 1;
}
