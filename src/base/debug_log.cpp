#include "base/debug_log.h"

#include <cstdarg>
#include <string>

#include "base/files.h"
#include "base/globals.h"

namespace {

void WriteFormatted(std::FILE* log, const char* format, va_list args) {
  va_list measure;
  va_copy(measure, args);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length < 0) return;
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.pop_back();
  // A trace on the console (a dry run) takes the console's own line ends.
  if (log == stdout) {
    std::fwrite(text.data(), 1, text.size(), log);
  } else {
    WriteText(log, text);
  }
  std::fflush(log);
}

}  // namespace

void Trace(std::FILE* log, const char* format, ...) {
  if (logLevel == 0 || log == nullptr) return;
  va_list args;
  va_start(args, format);
  WriteFormatted(log, format, args);
  va_end(args);
}

void LogAlways(std::FILE* log, const char* format, ...) {
  if (log == nullptr) return;
  va_list args;
  va_start(args, format);
  WriteFormatted(log, format, args);
  va_end(args);
}
