#include "base/debug_log.h"

#include <cstdarg>
#include <string>
#include <string_view>

#include "base/files.h"
#include "base/globals.h"

namespace {

// Room for every message of a run but one with a long path or field; a longer
// one is formatted again, into a string of its size.
constexpr std::size_t kShortMessage = 512;

void WriteFormatted(std::FILE* log, const char* format, va_list args) {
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
  // A trace on the console (a dry run) takes the console's own line ends.
  if (log == stdout) {
    std::fwrite(message.data(), 1, message.size(), log);
  } else {
    WriteText(log, message);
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
