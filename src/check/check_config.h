// --check-config: the configuration in use checked row by row, without a run.
#pragma once

#include <string>
#include <string_view>

// Checks the configuration file at path, whose bytes as read are storedBytes,
// and writes each finding to standard output as "<file>:<line>: <what>", in
// line order. A file in plain text gets the one finding that says so and no
// row checks. Opens nothing for writing and writes no log. Returns the exit status: 0 when there is
// no finding; 1 when there is any or when the findings could not be written.
int CheckConfig(const std::string& path, std::string_view storedBytes);
