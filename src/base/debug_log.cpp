#include "base/debug_log.h"

#include <cstdarg>
#include <string_view>
#include <utility>

#include "base/console_text.h"
#include "base/file_system.h"

DebugLog::DebugLog(DebugLog&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)),
      file_(std::move(other.file_)),
      logLevel_(std::exchange(other.logLevel_, 0)),
      console_(std::exchange(other.console_, false)),
      writeError_(std::exchange(other.writeError_, FileError())),
      path_(std::exchange(other.path_, std::string())) {}

DebugLog& DebugLog::operator=(DebugLog&& other) noexcept {
  if (this != &other) {
    DebugLog moved(std::move(other));
    std::swap(stream_, moved.stream_);
    std::swap(file_, moved.file_);
    std::swap(logLevel_, moved.logLevel_);
    std::swap(console_, moved.console_);
    std::swap(writeError_, moved.writeError_);
    std::swap(path_, moved.path_);
  }
  return *this;
}

void DebugLog::WriteFormatted(const char* format, va_list args) {
  FormattedText formatted;
  // The log keeps names as they are; the console shows them escaped.
  if (console_) {
    FormatShownText(&formatted, format, args);
  } else {
    FormatText(&formatted, format, args);
  }
  if (formatted.failed) return;
  std::string_view message = formatted.text;
  FileError error;
  // A trace on the console (a dry run) takes the console's own line ends.
  if (console_) {
    if (!ConsoleWrite(stream_, message)) error = LastStreamError();
  } else {
    error = WriteText(stream_, message);
  }
  if (std::fflush(stream_) != 0 && !error.failed()) error = LastStreamError();
  if (error.failed() && !writeError_.failed()) writeError_ = error;
}

DebugLog LogNotOpen(const std::string& path) {
  return DebugLog(path);
}

DebugLog FileLog(FileHandle file, int logLevel, const std::string& path) {
  DebugLog log(path);
  if (!file) return log;
  log.stream_ = file.get();
  log.file_ = std::move(file);
  log.logLevel_ = logLevel;
  return log;
}

DebugLog ConsoleLog(std::FILE* console, int logLevel, const std::string& wouldBePath) {
  DebugLog log(wouldBePath);
  if (console == nullptr) return log;
  log.stream_ = console;
  log.logLevel_ = logLevel;
  log.console_ = true;
  return log;
}

void StopTracing(DebugLog* log) {
  log->logLevel_ = 0;
}

void MarkLogFailed(DebugLog* log, const FileError& error) {
  if (log->IsOpen() && !log->writeError_.failed()) log->writeError_ = error;
}

FileError CloseLog(DebugLog* log) {
  FileError error;
  if (log->file_) {
    // What is buffered reaches the file before another run may take it.
    (void)std::fflush(log->file_.get());
    UnlockForRun(log->file_.get());
    error = CloseChecked(std::move(log->file_));
  }
  // A write that failed says why better than the close that followed it.
  if (log->writeError_.failed()) error = log->writeError_;
  *log = LogNotOpen(log->path_);
  return error;
}

std::FILE* LogFileFromStart(DebugLog* log) {
  if (!log->file_) return nullptr;
  std::FILE* file = log->file_.get();
  if (std::fflush(file) != 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    if (!log->writeError_.failed()) log->writeError_ = LastStreamError();
  }
  return file;
}

void Trace(DebugLog* log, const char* format, ...) {
  if (!Tracing(log) || !log->IsOpen()) return;
  va_list args;
  va_start(args, format);
  log->WriteFormatted(format, args);
  va_end(args);
}

void LogAlways(DebugLog* log, const char* format, ...) {
  if (log == nullptr || !log->IsOpen()) return;
  va_list args;
  va_start(args, format);
  log->WriteFormatted(format, args);
  va_end(args);
}
