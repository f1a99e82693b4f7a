// What the dry run says in place of each action of a run: one line on
// standard output per decision, with what the checks found counted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/debug_log.h"
#include "base/file_roles.h"
#include "launch/launch.h"
#include "tables/row_table.h"

// What the checks found, for the summary and the exit status.
struct DryRunTally {
  int applications = 0;
  int startable = 0;
  int unstorableLines = 0;
};

// The line for one application request: what would be started, or why not.
void ReportLaunch(std::string_view appSpec, const RowTable& toDoTable, const RowTable& configTable,
                  const LaunchIndex& index, DryRunTally* tally);

// The line for the decoded copy that would be written.
void ReportDecodedCopy();

// The configure block of the to-do file at toDoPath as the rebuild would take
// it, line by line, and the target it would replace, with the trace on
// console; ends as the rebuild ends where it would end.
void CheckConfigureBlock(DebugLog* console, const char* toDoPath,
                         const std::optional<std::string>& configFilePath, const FileRoles& roles,
                         DryRunTally* tally);
