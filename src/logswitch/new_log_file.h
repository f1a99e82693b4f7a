// Moving the debug log to the file that a logfile row names.
#pragma once

#include "base/debug_log.h"
#include "logswitch/log_request.h"

// The debug log after the switch, and whether the switch asked for was not
// made: the named file could not be opened, or the log could not be moved.
struct SwitchedLog {
  DebugLog log;
  bool notMade = false;
};

// Moves the debug log to the file that request names (CheckLogSwitch):
// copies the default log at debugFilePath into it byte for byte, deletes the
// default log and returns the new log. When the copy fails (the close of the
// default log, the reading back or the writing) the default log is kept, as
// it then holds the only whole trace, and the new log is marked as failed
// (MarkLogFailed) so that the run ends with the status of a failed log
// write. log is the default log (or none), closed by the move; the result is
// the debug log from then on:
// - log itself when there is no logfile row, when the row names the log in
//   use (see NamesLogInUse), or when the named file cannot be opened (the
//   log then says why, and the trace goes on in it); a file that request
//   refuses is not opened and is left untouched;
// - none when tracing was off on entry (the named file is only created), or
//   when the default log cannot be read back after it was closed.
SwitchedLog NewLogFile(DebugLog log, const LogSwitchRequest& request);
