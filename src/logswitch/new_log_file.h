// Moving the debug log to the file that a logfile row names.
#pragma once

#include "base/debug_log.h"
#include "base/file_roles.h"
#include "logswitch/log_request.h"

// Moves the debug log to the file that request names (CheckLogSwitch):
// opens it for this run alone (OpenLogForRun: a run that holds it is waited
// for, and what was opened is checked against roles, the log in use among
// them), copies the default log into it byte for byte through the default
// log's own open file, deletes the default log while still holding it and
// returns the new log. When the copy fails (the close of the
// default log, the reading back or the writing) the default log is kept, as
// it then holds the only whole trace, and the new log is marked as failed
// (MarkLogFailed) so that the run ends with the status of a failed log
// write. log is the default log (or none), closed by the move; the result is
// the debug log from then on:
// - log itself when there is no logfile row, when the row names the log in
//   use (see NamesLogInUse), or when the named file cannot be opened (tracing
//   is then turned off, the one change to the log's verbosity that is the
//   switch's to make); a file that request refuses, one of the run's other
//   files, counts as one that cannot be opened and is left untouched, and so
//   does one that could hold the run (OpenForWriting);
// - none when tracing was off on entry (the named file is only created), or
//   when the default log cannot be read back after it was closed.
DebugLog NewLogFile(DebugLog log, const LogSwitchRequest& request, const FileRoles& roles);
