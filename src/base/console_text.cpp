#include "base/console_text.h"

#include <cstdarg>

bool ConsolePrint(std::FILE* stream, const char* format, ...) {
  FormattedText formatted;
  va_list args;
  va_start(args, format);
  FormatShownText(&formatted, format, args);
  va_end(args);
  return ConsoleWrite(stream, formatted.text);
}
