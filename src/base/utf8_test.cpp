/*
 * Checks the conversions between UTF-8 and UTF-16 with tables of strings and the results expected
 * of them. Well-formed text must survive the trip in both directions, malformed UTF-8 must be
 * refused as a whole, and a surrogate without its partner must come out as three bytes that the
 * validity check then rejects. Each loop streams the label of its case into the expectations, so a
 * failure names the row it came from.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Utf8, WellFormedTextGoesToUtf16AndBackUnchanged) {
  struct Case {
    const char* what;
    std::string utf8;
    std::u16string utf16;
  };
  // Strings with a NUL inside need the constructor that takes a length, since a plain literal
  // would end at the first NUL. In the row of the smallest values the 10 bytes are 1 + 2 + 3 + 4,
  // and the UTF-16 length is 5 because U+10000 takes two units. A literal is split where a hex
  // digit follows a \x escape, which would otherwise take in that digit.
  const std::vector<Case> cases = {
      {"empty", "", u""},
      {"ASCII with a NUL inside", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"two bytes", "\xC3\xA9", u"\u00E9"},
      {"Cyrillic", "\xD0\x96", u"\u0416"},
      {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
      {"four bytes, a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"largest of each length", "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
       u"\u007F\u07FF\uFFFF\U0010FFFF"},
      {"smallest of each length", std::string("\x00\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", 10),
       std::u16string(u"\u0000\u0080\u0800\U00010000", 5)},
      {"just outside the surrogates", "\xED\x9F\xBF\xEE\x80\x80", u"\uD7FF\uE000"},
      {"a path",
       "C:\\Z\xC3\xA9\\\xD0\x96"
       "elk\\\xE2\x82\xAC.cfg",
       u"C:\\Z\u00E9\\\u0416elk\\\u20AC.cfg"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(IsValidUtf8(c.utf8)) << c.what;
    EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16) << c.what;
    EXPECT_EQ(Utf8FromUtf16(c.utf16), c.utf8) << c.what;
  }
}

TEST(Utf8, MalformedTextIsRefusedNotRepaired) {
  // An overlong form spends more bytes than its character needs: C0 AF carries the bits of 0x2F,
  // the slash, which has a one-byte form.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"Latin-1 e acute", "Z\xE9.cfg"},
      {"lone continuation byte", "\x80"},
      {"cut two-byte sequence at the end", "a\xC3"},
      {"cut three-byte sequence",
       "\xE2\x82"
       "a"},
      {"cut four-byte sequence", "\xF0\x9F\x98"},
      {"overlong slash", "\xC0\xAF"},
      {"overlong NUL", "\xC0\x80"},
      {"overlong three bytes", "\xE0\x80\xAF"},
      {"overlong four bytes", "\xF0\x80\x80\xAF"},
      {"UTF-8 form of a high surrogate", "\xED\xA0\x80"},
      {"UTF-8 form of a low surrogate", "\xED\xBF\xBF"},
      {"above U+10FFFF", "\xF4\x90\x80\x80"},
      {"five-byte lead", "\xF8\x88\x80\x80\x80"},
      {"byte FF", "\xFF"},
      {"valid text around a bad byte", "\xD0\x96\xFE\xE2\x82\xAC"},
  };
  for (const auto& [what, text] : cases) {
    EXPECT_FALSE(IsValidUtf8(text)) << what;
    // Empty input gives an empty result too, so only IsValidUtf8 tells the two apart. The last row
    // has good characters on both sides of FE, and none of them may come through.
    EXPECT_EQ(Utf16FromUtf8(text), u"") << what;
  }
}

TEST(Utf8, LoneSurrogatesKeepTheirOwnFormWhichIsNoValidName) {
  struct Case {
    const char* what;
    std::u16string utf16;
    std::string utf8;
  };
  // Each lone unit is coded by itself: 0xD83D splits into the bits 1101, 100000 and 111101, which
  // gives ED A0 BD. The reversed pair has both halves, but a low one before a high one does not
  // combine.
  const std::vector<Case> cases = {
      {"high surrogate at the end", u"a\xD800", "a\xED\xA0\x80"},
      {"low surrogate alone", std::u16string(1, u'\xDC00') + u"b",
       "\xED\xB0\x80"
       "b"},
      {"two high surrogates", std::u16string{0xD83D, 0xD83D}, "\xED\xA0\xBD\xED\xA0\xBD"},
      {"reversed pair", std::u16string{0xDE00, 0xD83D}, "\xED\xB8\x80\xED\xA0\xBD"},
  };
  for (const Case& c : cases) {
    std::string utf8 = Utf8FromUtf16(c.utf16);
    EXPECT_EQ(utf8, c.utf8) << c.what;
    EXPECT_FALSE(IsValidUtf8(utf8)) << c.what;
  }
}

}  // namespace
