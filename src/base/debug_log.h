// Writing to the debug log: formatted text, LF stored as CR LF, flushed at once.
// A log that is standard output keeps the console's line ends.
#pragma once

#include <cstdio>

#include "base/formatted_text.h"

// Writes the formatted text to log while logLevel is not 0 and log is open.
void Trace(std::FILE* log, const char* format, ...) ZELK_PRINTF(2, 3);

// Writes the formatted text to log whenever log is open, whatever logLevel is.
void LogAlways(std::FILE* log, const char* format, ...) ZELK_PRINTF(2, 3);
