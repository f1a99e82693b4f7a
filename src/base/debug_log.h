// The debug log: one value that holds the log's stream together with its
// verbosity, so that tracing is on only while the log is open, and with
// whether a write to it has failed. Text is written formatted, each LF stored
// as CR LF, and flushed at once.
#pragma once

#include <cstdio>
#include <string>

#include "base/file_error.h"
#include "base/formatted_text.h"
#include "base/stream_text.h"

struct DebugLog {
  std::FILE* stream = nullptr;  // where the trace goes; null when there is no log
  FileHandle file;              // owns stream when the log is a file
  // 0 nothing, 1 trace and action messages, above 1 dumps as well. Only ever
  // lowered, to 0, and 0 whenever stream is null.
  int logLevel = 0;
  bool console = false;  // a dry run's trace, which keeps the console's line ends
  FileError writeError;  // why the first write to the log that failed failed; none when none did
  std::string path;      // where the log file is, for telling it by name and identity
};

// The log on file at logLevel; without a file, no log.
DebugLog FileLog(FileHandle file, int logLevel);

// A trace on the console stream, for a run that opens no log.
DebugLog ConsoleLog(std::FILE* console, int logLevel);

// Whether trace lines are written.
inline bool Tracing(const DebugLog* log) {
  return log != nullptr && log->logLevel != 0;
}

// Turns tracing off for the rest of the run; the stream stays as it is, for
// the lines that are written whatever the verbosity.
void StopTracing(DebugLog* log);

// Closes the log file and leaves no log: a failure when the close failed or
// any write to the log did, with the reason of the first failed write.
FileError CloseLog(DebugLog* log);

// Writes the formatted text to log while tracing is on.
void Trace(DebugLog* log, const char* format, ...) ZELK_PRINTF(2, 3);

// Writes the formatted text to log whenever there is a log, whatever its verbosity.
void LogAlways(DebugLog* log, const char* format, ...) ZELK_PRINTF(2, 3);
