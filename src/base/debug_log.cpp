/*
 * Trace and LogAlways both end in WriteFormatted, which formats, writes and flushes one message
 * and keeps the first failure in the log's writeError. Nothing is reported at that moment:
 * CloseLog hands the failure to its caller and resets the log to a default one, after which both
 * calls write nothing.
 */
#include "base/debug_log.h"

#include <cstdarg>
#include <string_view>
#include <utility>

#include "base/console_text.h"

namespace {

void WriteFormatted(DebugLog* log, const char* format, va_list args) {
  FormattedText formatted;
  FormatText(&formatted, format, args);
  if (formatted.failed) return;
  std::string_view message = formatted.text;
  FileError error;
  // A trace on the console (a dry run) takes the console's own line ends.
  if (log->console) {
    if (!ConsoleWrite(log->stream, message)) error = LastStreamError();
  } else {
    error = WriteText(log->stream, message);
  }
  // The flush runs even after a failed write, but its error counts only when the write gave none.
  if (std::fflush(log->stream) != 0 && !error.failed()) error = LastStreamError();
  if (error.failed() && !log->writeError.failed()) log->writeError = error;
}

}  // namespace

DebugLog FileLog(FileHandle file, int logLevel) {
  DebugLog log;
  // The raw pointer is taken before the move, which leaves file null.
  log.stream = file.get();
  log.file = std::move(file);
  log.logLevel = log.stream != nullptr ? logLevel : 0;
  return log;
}

DebugLog ConsoleLog(std::FILE* console, int logLevel) {
  DebugLog log;
  log.stream = console;
  log.logLevel = console != nullptr ? logLevel : 0;
  log.console = true;
  return log;
}

void StopTracing(DebugLog* log) {
  log->logLevel = 0;
}

FileError CloseLog(DebugLog* log) {
  FileError error;
  // Only a log that owns its file is closed here; a console log's stream stays open.
  if (log->file) error = CloseChecked(std::move(log->file));
  // A write that failed says why better than the close that followed it.
  if (log->writeError.failed()) error = log->writeError;
  *log = DebugLog();
  return error;
}

void Trace(DebugLog* log, const char* format, ...) {
  if (!Tracing(log) || log->stream == nullptr) return;
  va_list args;
  va_start(args, format);
  WriteFormatted(log, format, args);
  va_end(args);
}

void LogAlways(DebugLog* log, const char* format, ...) {
  if (log == nullptr || log->stream == nullptr) return;
  va_list args;
  va_start(args, format);
  WriteFormatted(log, format, args);
  va_end(args);
}
