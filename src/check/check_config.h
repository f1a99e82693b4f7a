// --check-config: the configuration in use checked row by row, without a run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check/config_findings.h"

// Checks the configuration file at path, whose bytes as read are storedBytes,
// and writes each finding to standard output as "<file>:<line>: <what>", in
// line order. A file in plain text gets the one finding that says so and no
// row checks. Opens nothing for writing and writes no log. Returns the exit status: 0 when there is
// no finding; 1 when there is any or when the findings could not be written.
int CheckConfig(const std::string& path, std::string_view storedBytes);

// The findings of CheckConfig on the configuration file whose bytes as read
// are storedBytes, in line order, each line counted on by firstLine - 1: the
// lines of a configure block are named by their lines in the to-do file.
std::vector<ConfigFinding> StoredConfigFindings(std::string_view storedBytes, int firstLine = 1);
