#include "base/debug_log.h"

#include <cstdarg>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Room for every message of a run but one with a long path or field; a longer
// one is formatted again, into a string of its size.
constexpr std::size_t kShortMessage = 512;

void WriteFormatted(DebugLog* log, const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  char shortText[kShortMessage];
  int length = std::vsnprintf(shortText, sizeof shortText, format, args);
  std::string longText;
  const char* text = shortText;
  if (length >= 0 && static_cast<std::size_t>(length) >= sizeof shortText) {
    longText.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(longText.data(), longText.size(), format, again);
    text = longText.data();
  }
  va_end(again);
  if (length < 0) return;
  std::string_view message(text, static_cast<std::size_t>(length));
  FileError error;
  if (log->console) {
    if (std::fwrite(message.data(), 1, message.size(), log->stream) != message.size()) {
      error = LastStreamError();
    }
  } else {
    error = WriteText(log->stream, message);
  }
  if (std::fflush(log->stream) != 0 && !error.failed()) error = LastStreamError();
  if (!error.failed()) return;
  if (!log->writeFailed) log->writeError = error;
  log->writeFailed = true;
}

}  // namespace

DebugLog FileLog(FileHandle file, int logLevel) {
  DebugLog log;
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
  if (log->file) error = CloseChecked(std::move(log->file));
  // A write that failed says why better than the close that followed it.
  if (log->writeError.failed()) {
    error = log->writeError;
  } else if (!error.failed() && log->writeFailed) {
    error = Refused(FileRefusal::kNoReason);
  }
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
