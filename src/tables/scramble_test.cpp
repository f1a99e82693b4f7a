/*
 * Checks that scrambling shifts each byte by scrambleOffset, that unscrambling undoes it, and that
 * CanStoreScrambled refuses just the bytes whose stored form would be NUL, LF, CR or Ctrl-Z.
 */
#include "tables/scramble.h"

#include <gtest/gtest.h>

namespace {

bool IsForbiddenInStoredLine(unsigned char c) {
  return c == 0 || c == '\n' || c == '\r' || c == 0x1A;
}

TEST(Scramble, RoundTripGivesEveryStorableByteBack) {
  std::string all;
  for (int b = 1; b < 256; ++b) {
    // The cast wraps modulo 256. With an offset of 7, the bytes 3, 6, 19 and 249 become 10, 13, 26
    // and 0 and are left out.
    auto stored = static_cast<unsigned char>(b + scrambleOffset);
    if (!IsForbiddenInStoredLine(stored)) all.push_back(static_cast<char>(b));
  }
  std::string line = all;
  ScrambleLine(&line);
  for (char c : line) EXPECT_FALSE(IsForbiddenInStoredLine(static_cast<unsigned char>(c)));
  // A codec that changed nothing would pass the round trip too.
  EXPECT_NE(line, all);
  UnscrambleLine(&line);
  EXPECT_EQ(line, all);
}

TEST(Scramble, PrintableAsciiTabAndUtf8StayStorable) {
  std::string text = "\tDefinition,video,size\xC3\xA9\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF ~";
  for (int c = 0x20; c <= 0x7E; ++c) text.push_back(static_cast<char>(c));
  for (int c = 0x80; c <= 0xF4; ++c) text.push_back(static_cast<char>(c));
  EXPECT_TRUE(CanStoreScrambled(text));
}

TEST(Scramble, LinesThatCannotBeStoredAreTold) {
  for (int b = 0; b < 256; ++b) {
    auto stored = static_cast<unsigned char>(b + scrambleOffset);
    // The tested byte stands last, so the check has to look past the first character.
    std::string line = "ab" + std::string(1, static_cast<char>(b));
    EXPECT_EQ(CanStoreScrambled(line), !IsForbiddenInStoredLine(stored)) << "byte " << b;
  }
}

TEST(Scramble, ShiftsEveryByteByTheOffsetAndKeepsTheLength) {
  std::string line = std::string("a\0b", 3);
  ScrambleLine(&line);
  ASSERT_EQ(line.size(), 3u);
  EXPECT_EQ(static_cast<unsigned char>(line[0]), 'a' + scrambleOffset);
  EXPECT_EQ(static_cast<unsigned char>(line[1]), scrambleOffset);
  std::string empty;
  ScrambleLine(&empty);
  EXPECT_EQ(empty, "");
}

}  // namespace
