// What the dry run says in place of each action of a run: one line on
// standard output per decision, from the checks that the run acts on.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/debug_log.h"
#include "base/file_error.h"
#include "base/file_roles.h"
#include "check/todo_warnings.h"
#include "launch/launch.h"
#include "tables/row_table.h"

// The line for one application request: what would be started, or why not.
// Returns the plan, kWouldStart when the start would be made.
LaunchPlan ReportLaunch(std::string_view appSpec, const RowTable& toDoTable,
                        const RowTable& configTable, const LaunchIndex& index);

// The line for the decoded copy that would be written, or why it would not;
// false when it would not, which standard error then tells as a run tells it.
bool ReportDecodedCopy(const FileRoles& roles);

// The configure block of the to-do file as the rebuild reads it: read once
// by a dry run, for the warnings and for its check.
struct DryRunBlock {
  FileError error;  // the to-do file could not be read again
  std::vector<std::string> lines;
  int configureLine = 0;
};
DryRunBlock ReadDryRunBlock(const char* toDoPath);

// The lines of the to-do file that block takes, its opening and closing
// lines included; none when there is no block.
BlockLines LinesOfBlock(const DryRunBlock& block);

// block, of the to-do file at toDoPath, as the rebuild would take it, line
// by line, and the target it would replace, with the trace on console; ends
// as the rebuild ends where it would end. Counts the lines that cannot be
// stored in *unstorableLines.
void CheckConfigureBlock(DebugLog* console, const char* toDoPath, const DryRunBlock& block,
                         const std::optional<std::string>& configFilePath, const FileRoles& roles,
                         int* unstorableLines);
