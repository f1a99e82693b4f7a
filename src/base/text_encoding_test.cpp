#include "base/text_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(ByteOrderMark, IsToldByTheFirstBytesAlone) {
  EXPECT_EQ(MarkOf("\xEF\xBB\xBFstart"), ByteOrderMark::kUtf8);
  EXPECT_EQ(MarkOf("\xFF\xFEs"), ByteOrderMark::kUtf16LittleEndian);
  EXPECT_EQ(MarkOf("\xFE\xFF"), ByteOrderMark::kUtf16BigEndian);
  EXPECT_EQ(MarkOf("\xEF\xBB"), ByteOrderMark::kNone);
  EXPECT_EQ(MarkOf("start"), ByteOrderMark::kNone);
  EXPECT_EQ(MarkOf(""), ByteOrderMark::kNone);
  EXPECT_EQ(MarkSize(ByteOrderMark::kUtf8), 3u);
  EXPECT_EQ(MarkSize(ByteOrderMark::kUtf16BigEndian), 2u);
}

TEST(Utf8FromUtf16Bytes, GivesTheSameTextOrNothingForWhatIsNoUtf16) {
  struct Case {
    std::string bytes;  // little endian
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"", ""},
      {std::string("a\0\r\0\n\0", 6), "a\r\n"},
      {std::string("\xE9\0\x16\x04\xAC\x20", 6), "\xC3\xA9\xD0\x96\xE2\x82\xAC"},  // é Ж €
      {std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},                   // U+1F600
      {std::string("\0\0", 2), std::string("\0", 1)},
      {std::string("a\0b", 3), std::nullopt},           // an odd number of bytes
      {std::string("\x3D\xD8", 2), std::nullopt},       // a high surrogate at the end
      {std::string("\x3D\xD8" "a\0", 4), std::nullopt},  // a high surrogate alone
      {std::string("\x00\xDE", 2), std::nullopt},       // a low surrogate alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8FromUtf16Bytes(c.bytes, false), c.text) << c.bytes.size();
    std::string bigEndian = c.bytes;
    for (std::size_t i = 0; i + 1 < bigEndian.size(); i += 2) std::swap(bigEndian[i], bigEndian[i + 1]);
    EXPECT_EQ(Utf8FromUtf16Bytes(bigEndian, true), c.text) << c.bytes.size();
  }
}

}  // namespace
