#include "logswitch/log_switch_report.h"

#include <cstdio>

#include "base/console_text.h"
#include "base/file_error.h"

bool ReportLogSwitch(const std::optional<LogSwitchRequest>& asked) {
  if (!asked) return true;
  const LogSwitchRequest& request = *asked;
  const char* name = request.name.c_str();
  if (request.namesLogInUse) {
    ConsolePrint(stdout, " The logfile row names the debug file in use, '%s': it would stay.\n",
                 name);
  } else if (request.refusal.failed()) {
    // As the run refuses it: on standard error, and the log stays.
    ReportFileFailure("opening the log file", request.name, request.refusal);
    ConsolePrint(stdout, " Would not move the debug log to '%s': %s.\n", name,
                 ErrorText(request.refusal).c_str());
    return false;
  } else {
    ConsolePrint(stdout, " Would move the debug log to '%s'.\n", name);
  }
  return true;
}
