// printf-style text formatted once, for the debug log and the console alike.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

#define ZELK_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

// The text of one message: most fit the buffer on the stack; a longer one is
// formatted again into longText, of its size.
struct FormattedText {
  static constexpr std::size_t kShortMessage = 512;
  char shortText[kShortMessage];
  std::string longText;
  std::string_view text;  // what was formatted
  bool failed = false;    // the format could not be applied: text is empty
};

// Formats format with args into *formatted.
void FormatText(FormattedText* formatted, const char* format, va_list args);
