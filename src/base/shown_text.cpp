#include "base/shown_text.h"

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

void AppendEscape(unsigned char c, std::string* shown) {
  switch (c) {
    case '\t':
      *shown += "\\t";
      return;
    case '\n':
      *shown += "\\n";
      return;
    case '\r':
      *shown += "\\r";
      return;
    default:
      *shown += '\\';
      *shown += static_cast<char>('0' + (c >> 6));
      *shown += static_cast<char>('0' + ((c >> 3) & 7));
      *shown += static_cast<char>('0' + (c & 7));
  }
}

}  // namespace

std::string ShownText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (IsControl(byte)) {
      AppendEscape(byte, &shown);
    } else {
      shown += c;
    }
  }
  return shown;
}
