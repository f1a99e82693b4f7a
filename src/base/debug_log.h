// The debug log: one value that holds the log's stream together with its
// verbosity, so that tracing is on only while the log is open, and with
// whether a write to it has failed. Text is written formatted, each LF stored
// as CR LF, and flushed at once.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>

#include "base/file_error.h"
#include "base/formatted_text.h"
#include "base/stream_text.h"

class DebugLog;

// Writes the formatted text to log while tracing is on.
void Trace(DebugLog* log, const char* format, ...) ZELK_PRINTF(2, 3);

// Writes the formatted text to log whenever there is a log, whatever its verbosity.
void LogAlways(DebugLog* log, const char* format, ...) ZELK_PRINTF(2, 3);

// Made only by FileLog, ConsoleLog and LogNotOpen, so that every field agrees
// with the stream. Every log is for a file, open or not.
class DebugLog {
 public:
  // A moved log leaves its source closed: two values never share one stream.
  DebugLog(DebugLog&& other) noexcept;
  DebugLog& operator=(DebugLog&& other) noexcept;
  DebugLog(const DebugLog&) = delete;
  DebugLog& operator=(const DebugLog&) = delete;

  // Whether there is a stream to write to, tracing or not.
  bool IsOpen() const { return stream_ != nullptr; }
  // 0 nothing, 1 trace and action messages, above 1 dumps as well. Only ever
  // lowered, to 0, and 0 whenever the log is closed.
  int logLevel() const { return logLevel_; }
  // Why the first write to the log that failed failed; none when none did.
  const FileError& writeError() const { return writeError_; }
  // The log file, for telling it by name and identity, also while it is not
  // open (it could not be, or another run holds it); for a console trace the
  // file a run would have written.
  const std::string& path() const { return path_; }

 private:
  explicit DebugLog(std::string path) : path_(std::move(path)) {}

  friend DebugLog LogNotOpen(const std::string& path);
  friend DebugLog FileLog(FileHandle file, int logLevel, const std::string& path);
  friend DebugLog ConsoleLog(std::FILE* console, int logLevel, const std::string& wouldBePath);
  friend void StopTracing(DebugLog* log);
  friend void MarkLogFailed(DebugLog* log, const FileError& error);
  friend FileError CloseLog(DebugLog* log);
  friend std::FILE* LogFileFromStart(DebugLog* log);
  friend void Trace(DebugLog* log, const char* format, ...);
  friend void LogAlways(DebugLog* log, const char* format, ...);

  void WriteFormatted(const char* format, va_list args);

  std::FILE* stream_ = nullptr;  // file_.get() for a log file, else the console
  FileHandle file_;
  int logLevel_ = 0;
  bool console_ = false;  // a dry run's trace, which keeps the console's line ends
  FileError writeError_;
  std::string path_;
};

// The log for the file at path that is not open: nothing is written, and
// the file keeps its role as the log.
DebugLog LogNotOpen(const std::string& path);

// The log on file at path, at logLevel; without a file, LogNotOpen(path).
DebugLog FileLog(FileHandle file, int logLevel, const std::string& path);

// A trace on the console stream, for a run that opens no log; wouldBePath is
// the log that a run would write, which the trace stands in for. Without a
// stream, LogNotOpen(wouldBePath).
DebugLog ConsoleLog(std::FILE* console, int logLevel, const std::string& wouldBePath);

// Whether trace lines are written.
inline bool Tracing(const DebugLog* log) {
  return log != nullptr && log->logLevel() != 0;
}

// Turns tracing off for the rest of the run; the stream stays as it is, for
// the lines that are written whatever the verbosity.
void StopTracing(DebugLog* log);

// Makes the close of an open log fail with error when no write has failed
// before: for a log that lacks part of the trace, as no write told.
void MarkLogFailed(DebugLog* log, const FileError& error);

// The log file flushed and turned to its start for reading it back, so that
// a log is copied through its own open file and never by its name, which may
// lead elsewhere by then; null for a console trace or no log. Writes after it
// go to the end again only once the caller has read to the end.
std::FILE* LogFileFromStart(DebugLog* log);

// Closes the log file, letting go of the lock of the run (LockForRun), and
// leaves the log not open, for the same file: a failure when the close
// failed or any write to the log did, with the reason of the first failed
// write.
FileError CloseLog(DebugLog* log);
