// What the dry run says in place of each action of a run: one line on
// standard output per decision, with what the checks found counted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tables/row_table.h"

// What the checks found, for the summary and the exit status.
struct DryRunTally {
  int applications = 0;
  int startable = 0;
  int unstorableLines = 0;
};

// The line for one application request: what would be started, or why not.
void ReportLaunch(std::string_view appSpec, int firstRequestRow, const RowTable& toDoTable,
                  const RowTable& configTable, DryRunTally* tally);

// The line for the decoded copy that would be written.
void ReportDecodedCopy();

// The configure block of the to-do file at toDoPath as the rebuild would take
// it, line by line, and the target it would replace; ends as the rebuild ends
// where it would end.
void CheckConfigureBlock(const char* toDoPath, const std::optional<std::string>& configFilePath,
                         DryRunTally* tally);
