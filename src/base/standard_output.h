// The end of an answer on standard output: the report of a dry run, --help,
// --version, --show-config and --check-config.
#pragma once

#include "base/file_error.h"

// Flushes standard output. True when everything written to it reached it and
// written (the result of the writes made) is true; otherwise standard error
// says why, with earlier as the reason when a write already gave one, so
// that a caller that sees status 1 learns it.
bool StandardOutputWritten(bool written, FileError earlier = {});
