// The rows of a to-do file's configure block, checked as --check-config
// checks the configuration that the rebuild makes of them.
#pragma once

#include <vector>

#include "check/config_findings.h"
#include "maintenance/reconfig.h"

// The findings on the configuration that block would be stored as, each at
// its line in the to-do file, in line order; none when there is no block, it
// could not be read, or a line of it cannot be stored (the rebuild then
// stores nothing, and says so).
std::vector<ConfigFinding> BlockFindings(const ConfigureBlockRead& block);

// Writes each finding on block, of the to-do file at toDoPath, to standard
// error as "<toDoPath>:<line>: warning: configure block: <what>".
void WarnOfConfigureBlock(const char* toDoPath, const ConfigureBlockRead& block);
