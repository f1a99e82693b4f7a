// The dry run's line for the log switch, from the same check the run acts on.
#pragma once

#include <optional>

#include "logswitch/log_request.h"

// The line for the log switch that request asks for (none: no row asks for
// one, and nothing is shown): the log would stay, move, or not move, as the
// run would take it; false when the run would not make the switch, which
// standard error then tells as the run tells it.
bool ReportLogSwitch(const std::optional<LogSwitchRequest>& request);
