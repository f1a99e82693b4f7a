#include "base/debug_log.h"

#include <cstdarg>

#include "base/console_text.h"
#include "base/files.h"
#include "base/globals.h"

namespace {

void WriteFormatted(std::FILE* log, const char* format, va_list args) {
  FormattedText formatted;
  FormatText(&formatted, format, args);
  if (formatted.text.empty()) return;
  // A trace on the console (a dry run) takes the console's own line ends.
  if (log == stdout) {
    ConsoleWrite(log, formatted.text);
  } else {
    WriteText(log, formatted.text);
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
