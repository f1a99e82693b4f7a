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

// Moves the debug log to the file request names and returns the log from
// then on: log itself when the switch is not made, a log not open when
// tracing was off (steps: docs/design.md).
SwitchedLog NewLogFile(DebugLog log, const std::optional<LogSwitchRequest>& request,
                       const FileRoles& roles);
