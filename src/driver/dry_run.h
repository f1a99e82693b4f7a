// The dry run's own steps of a run over a to-do file: a run up to every
// decision, with no effect on any file or process. What a run would do is
// shown on standard output.
#pragma once

#include <optional>

#include "base/debug_log.h"
#include "driver/todo_processing.h"
#include "logswitch/log_request.h"
#include "tables/row_table.h"

// Sets the install paths from argv0 and gives the trace on standard output at
// logLevel, with its banner, in place of the debug log that stays untouched.
DebugLog StartDryRun(const char* argv0, int logLevel);

// Whether the run's start would open its default log at debugFilePath
// (WouldOpenLogForRun; a lock that another program holds is not foreseen).
// When not, the trace says so and standard error tells why, as the run tells
// it, and the run would go on untraced.
bool ReportDefaultLog(DebugLog* console);

// Releases the run and closes the trace with the summary of tally. Returns
// the status of the run: 0 when every check passed, 3 when a request would
// not be done, 1 when the run would end at a configure block line that
// cannot be stored, when a file could not be read whole, or when the report
// did not reach its reader.
int EndDryRun(DebugLog console, RowTable* toDoTable, ScanResult* scan, bool readWhole,
              const RunTally& tally);
