/*
 * Formats into the fixed buffer, then again into the string when the text did not fit.
 */
#include "base/formatted_text.h"

#include <cstdio>

void FormatText(FormattedText* formatted, const char* format, va_list args) {
  va_list again;
  // The first vsnprintf consumes args.
  va_copy(again, args);
  int length = std::vsnprintf(formatted->shortText, sizeof formatted->shortText, format, args);
  const char* text = formatted->shortText;
  // 511 characters fit beside the NUL; 512 need the second pass.
  if (length >= 0 && static_cast<std::size_t>(length) >= sizeof formatted->shortText) {
    formatted->longText.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(formatted->longText.data(), formatted->longText.size(), format, again);
    text = formatted->longText.data();
  }
  va_end(again);
  formatted->failed = length < 0;
  formatted->text = length < 0 ? std::string_view() : std::string_view(text, length);
}
