/*
 * Checks UTF-8 and converts it to and from UTF-16. The check and the conversion to UTF-16 step
 * through the text with the same strict decoder, so they refuse the same input. The way back uses
 * an encoder that checks nothing, which is how a lone surrogate gets through.
 */
#include "base/utf8.h"

namespace {

// Lies above U+10FFFF, so no decoded character can equal it.
constexpr char32_t kInvalid = 0xFFFFFFFF;

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

bool IsSurrogate(char32_t code) {
  return code >= 0xD800 && code <= 0xDFFF;
}

// The code point that starts at text[*pos], moving *pos past it; kInvalid
// (with *pos past the bad byte) for anything that is not well-formed.
char32_t NextCodePoint(std::string_view text, std::size_t* pos) {
  // Needs *pos < text.size(), which the loops of both callers ensure.
  unsigned char lead = static_cast<unsigned char>(text[(*pos)++]);
  if (lead < 0x80) return lead;
  // Length 0 marks a stray continuation byte, 0x80 to 0xBF.
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead > 0xF4) return kInvalid;
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (*pos >= text.size() || !IsContinuation(static_cast<unsigned char>(text[*pos])))
      return kInvalid;
    code = (code << 6) | (static_cast<unsigned char>(text[(*pos)++]) & 0x3F);
  }
  // Indexed by length, to refuse overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes
  // must reach.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || IsSurrogate(code)) return kInvalid;
  return code;
}

void AppendUtf8(char32_t code, std::string* out) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
    return;
  }
  std::size_t length = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  static constexpr unsigned char kLeadMarks[] = {0, 0, 0xC0, 0xE0, 0xF0};
  char bytes[4];
  // Fills from the last byte, six bits at a time, leaving the lead's bits in code: U+20AC gives
  // AC, 82, then E2.
  for (std::size_t i = length - 1; i > 0; --i, code >>= 6)
    bytes[i] = static_cast<char>(0x80 | (code & 0x3F));
  bytes[0] = static_cast<char>(kLeadMarks[length] | code);
  out->append(bytes, length);
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (NextCodePoint(text, &pos) == kInvalid) return false;
  }
  return true;
}

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string wide;
  wide.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t code = NextCodePoint(text, &pos);
    if (code == kInvalid) return {};
    if (code < 0x10000) {
      wide.push_back(static_cast<char16_t>(code));
    } else {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      code -= 0x10000;
      wide.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    }
  }
  return wide;
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    bool pairs = code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                 text[i + 1] <= 0xDFFF;
    // The ++i consumes the low half, so the loop doesn't encode it again.
    if (pairs) code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    AppendUtf8(code, &narrow);
  }
  return narrow;
}
