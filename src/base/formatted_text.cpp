#include "base/formatted_text.h"

#include <cstdio>
#include <cstring>

#include "base/shown_text.h"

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

namespace {

// One conversion of a format, as it stands ("%-5s"), and its letter.
struct Conversion {
  std::string spec;
  char letter = 0;
  int longs = 0;  // how many l modifiers (an h value comes as an int)
};

// The conversion that begins at format[0] ('%'), or one with no letter when
// it is not one that FormatShownText takes.
Conversion ReadConversion(const char* format) {
  Conversion c;
  std::size_t at = 1 + std::strspn(format + 1, "-+ #0");
  at += std::strspn(format + at, "0123456789");
  if (format[at] == '.') at += 1 + std::strspn(format + at + 1, "0123456789");
  while (format[at] == 'h' || format[at] == 'l') {
    c.longs += format[at] == 'l';
    ++at;
  }
  if (format[at] == '\0' || std::strchr("scdiuxXo%", format[at]) == nullptr) return c;
  c.letter = format[at];
  c.spec.assign(format, at + 1);
  return c;
}

template <typename T>
void AppendFormatted(std::string* text, const std::string& spec, T value) {
  int length = std::snprintf(nullptr, 0, spec.c_str(), value);
  if (length <= 0) return;
  std::size_t end = text->size();
  text->resize(end + static_cast<std::size_t>(length) + 1);
  std::snprintf(text->data() + end, static_cast<std::size_t>(length) + 1, spec.c_str(), value);
  text->resize(end + static_cast<std::size_t>(length));
}

void AppendInteger(std::string* text, const Conversion& c, va_list* args) {
  bool isSigned = c.letter == 'd' || c.letter == 'i';
  if (c.longs >= 2) {
    if (isSigned) AppendFormatted(text, c.spec, va_arg(*args, long long));
    else AppendFormatted(text, c.spec, va_arg(*args, unsigned long long));
  } else if (c.longs == 1) {
    if (isSigned) AppendFormatted(text, c.spec, va_arg(*args, long));
    else AppendFormatted(text, c.spec, va_arg(*args, unsigned long));
  } else if (isSigned) {
    AppendFormatted(text, c.spec, va_arg(*args, int));
  } else {
    AppendFormatted(text, c.spec, va_arg(*args, unsigned));
  }
}

// Appends the conversion c of the next argument; false when it cannot.
bool AppendConversion(std::string* text, const Conversion& c, va_list* args) {
  switch (c.letter) {
    case '%':
      *text += '%';
      return true;
    case 's': {
      if (c.longs > 0) return false;
      const char* value = va_arg(*args, const char*);
      AppendFormatted(text, c.spec, ShownText(value != nullptr ? value : "(null)").c_str());
      return true;
    }
    case 'c': {
      const char value = static_cast<char>(va_arg(*args, int));
      *text += ShownText(std::string_view(&value, 1));
      return true;
    }
    case 0:
      return false;
    default:
      AppendInteger(text, c, args);
      return true;
  }
}

}  // namespace

void FormatShownText(FormattedText* formatted, const char* format, va_list args) {
  va_list walked;
  va_copy(walked, args);
  std::string text;
  bool taken = true;
  for (const char* at = format; *at != '\0' && taken;) {
    const char* percent = std::strchr(at, '%');
    if (percent == nullptr) {
      text += at;
      break;
    }
    text.append(at, static_cast<std::size_t>(percent - at));
    Conversion c = ReadConversion(percent);
    taken = AppendConversion(&text, c, &walked);
    at = percent + c.spec.size();
  }
  va_end(walked);
  // A format beyond these conversions is formatted as it stands.
  if (!taken) {
    FormatText(formatted, format, args);
    return;
  }
  formatted->longText = std::move(text);
  formatted->failed = false;
  formatted->text = formatted->longText;
}
