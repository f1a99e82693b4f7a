// --check-config: the configuration in use checked row by row, without a run.
#pragma once

// Checks the configuration file configPath (the default one beside the
// executable named by argv0 when it is null) and writes each finding to
// standard output as "<file>:<line>: <what>", in line order. A file in plain
// text gets the one finding that says so and no row checks. Opens nothing for
// writing and writes no log. Returns the exit status: 0 when there is no
// finding; 1 when there is any, when the file cannot be read (with the
// standard-error line) or when the findings could not be written.
int CheckConfig(const char* argv0, const char* configPath);
