#include "base/standard_output.h"

#include <cstdio>

#include "base/stream_text.h"

bool StandardOutputWritten(bool written, FileError earlier) {
  // The reason of the first failure, before a later call can change it.
  FileError error = earlier.failed() || written ? earlier : LastStreamError();
  const bool flushed = std::fflush(stdout) == 0;
  if (!flushed && !error.failed()) error = LastStreamError();
  if (written && flushed && !std::ferror(stdout)) return true;
  if (!error.failed()) error = SystemError(0);
  ReportFileFailure("writing the output", "standard output", error);
  return false;
}
