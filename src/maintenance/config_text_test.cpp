#include "maintenance/config_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "tables/scramble.h"

namespace {

using Lines = std::vector<std::string>;

std::string Scrambled(std::string line) {
  ScrambleLine(&line);
  return line;
}

TEST(ConfigText, StoredLinesAreScrambledWithCrLf) {
  EXPECT_EQ(StoredConfigText(Lines{}), "");
  EXPECT_EQ(StoredConfigText(Lines{"Definition,a", "", "# c"}),
            Scrambled("Definition,a") + "\r\n\r\n" + Scrambled("# c") + "\r\n");
  // The line ends are not scrambled: 'a' + 7 is 'h'.
  EXPECT_EQ(StoredConfigText(Lines{"a"}), "h\r\n");
}

TEST(ConfigText, DecodedCopyUndoesTheStorage) {
  const Lines plain{"Definition,video,size", "", "  # comment", "\tx,caf\xC3\xA9",
                    std::string(2000, 'z')};
  Lines stored;
  for (const std::string& line : plain) stored.push_back(Scrambled(line));
  std::string expected;
  for (const std::string& line : plain) expected += line + "\r\n";
  EXPECT_EQ(DecodedConfigText(stored), expected);
  EXPECT_EQ(DecodedConfigText(Lines{}), "");
}

TEST(ConfigText, StoredEndConfigureEndsTheCopy) {
  EXPECT_EQ(DecodedConfigText(Lines{Scrambled("a"), "ENDconfigure", Scrambled("b")}), "a\r\n");
  // What the rebuild stores for a plain ENDconfigure line is an ordinary line.
  EXPECT_EQ(DecodedConfigText(Lines{Scrambled("ENDconfigure"), Scrambled("b")}),
            "ENDconfigure\r\nb\r\n");
  // Only the whole stored line counts.
  std::string withBlank = "ENDconfigure ";
  UnscrambleLine(&withBlank);
  EXPECT_EQ(DecodedConfigText(Lines{"ENDconfigure "}), withBlank + "\r\n");
}

}  // namespace
