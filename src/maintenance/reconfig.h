// Rebuilding the scrambled configuration file from the configure block.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

// Replaces the configuration file (configFilePath, or the default location
// when it is absent or cannot be written) by the scrambled lines of the first
// configure block of the to-do file argv[1]. The old file stays as it was
// unless the new one was written whole.
void Reconfig(std::FILE* log, const std::optional<std::string>& configFilePath, char* argv[]);
