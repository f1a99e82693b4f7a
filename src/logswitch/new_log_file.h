// Moving the debug log to the file that a logfile row names.
#pragma once

#include <optional>

#include "base/debug_log.h"
#include "base/file_roles.h"
#include "logswitch/log_request.h"

// The debug log after the switch, and whether the switch asked for was not
// made: the named file could not be opened, or the log could not be copied
// into it.
struct SwitchedLog {
  DebugLog log;
  bool notMade = false;
};

// Moves the debug log to the file that request names (CheckLogSwitch; none:
// no row asks for a switch):
// opens it for this run alone (OpenLogForRun: a run that holds it is waited
// for, and what was opened is checked against roles, the log in use among
// them), copies the default log into it byte for byte through the default
// log's own open file, deletes the default log while still holding it and
// returns the new log. When the copy fails (an earlier write to the default
// log, the reading back or the writing) the switch is not made: the default
// log, which then holds the only whole trace, stays the log, and standard
// error names the file that failed and why; an earlier failed write of the
// default log's own still fails the run's end. log is the default log (open
// or not), closed by the move; the result is the debug log from then on:
// - log itself when there is no logfile row, when the row names the log in
//   use (see NamesLogInUse), or when the named file cannot be opened or the
//   copy fails (the log then says why, and the trace goes on in it); a file
//   that request refuses is not opened and is left untouched, and so is one
//   that what was opened shows to be one of roles, or that another run holds
//   past the wait;
// - a log not open, for the file log was for, when tracing was off on entry
//   (the named file is only created).
SwitchedLog NewLogFile(DebugLog log, const std::optional<LogSwitchRequest>& request,
                       const FileRoles& roles);
