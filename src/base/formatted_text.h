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

// Formats as FormatText does, but with every string argument (%s) shown as
// ShownText shows it, for text on the console: the format's own line ends
// stay, a name's control characters are escaped. Takes the conversions
// %s, %c, %d, %i, %u, %x, %X and %o, with flags, a width and a precision in
// digits and the length modifiers h, hh, l and ll, and %%.
void FormatShownText(FormattedText* formatted, const char* format, va_list args);
