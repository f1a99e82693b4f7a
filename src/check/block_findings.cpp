/*
 * Puts the lines of a configure block into the form a rebuild would store, checks that form, and
 * returns or prints the findings at their lines in the to-do file.
 */
#include "check/block_findings.h"

#include <cstdio>
#include <span>
#include <string>

#include "base/console_text.h"
#include "check/check_config.h"
#include "maintenance/config_text.h"
#include "maintenance/configure_block.h"

std::vector<ConfigFinding> BlockFindings(const ConfigureBlockRead& block) {
  if (block.error.failed() || block.lines.empty()) return {};
  std::span<const std::string> lines = *FindConfigureBlock(block.lines);
  if (FirstUnstorableLine(lines) != 0) return {};
  // Checked as stored and read back: the rows that later runs read.
  return StoredConfigFindings(StoredConfigText(lines), block.configureLine + 1);
}

void WarnOfConfigureBlock(const char* toDoPath, const ConfigureBlockRead& block) {
  for (const ConfigFinding& finding : BlockFindings(block)) {
    ConsolePrint(stderr, "%s:%d: warning: configure block: %s\n", toDoPath, finding.line,
                 finding.what.c_str());
  }
}
