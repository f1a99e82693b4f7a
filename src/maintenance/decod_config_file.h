// Writing the decoded copy of the configuration file.
#pragma once

#include <string>

#include "base/debug_log.h"

// ZELKPATH followed by zelkconfDECOD.txt: where the decoded copy is written.
std::string DecodedCopyPath();

// Writes zelkconfDECOD.txt beside the executable: every line of the
// configuration file at its default location, unscrambled.
void DecodConfigFile(DebugLog* log);
