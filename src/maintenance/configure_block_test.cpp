/*
 * Checks how a configure block is cut out of raw lines and which of its lines can be stored. The
 * two steps are tested apart: the first gives a view of the lines after the opening keyword, the
 * second the number of the first line in a block that would not read back whole.
 */
#include "maintenance/configure_block.h"

#include <gtest/gtest.h>

#include "base/globals.h"

namespace {

using Lines = std::vector<std::string>;

TEST(ConfigureBlock, OnlyExactOpeningAndClosingLinesCount) {
  struct Case {
    const char* what;
    Lines lines;
    // nullopt means no opening line was found; an empty Lines means a block was opened but holds
    // nothing.
    std::optional<Lines> block;
  };
  const Case cases[] = {
      {"no lines", {}, std::nullopt},
      {"plain block",
       {"x", "configure", "a,b", "# c", "", "ENDconfigure", "y"},
       Lines{"a,b", "# c", ""}},
      {"empty block", {"configure", "ENDconfigure"}, Lines{}},
      {"opening line as the last line", {"configure"}, Lines{}},
      {"no closing line runs to the end", {"configure", "a", "version"}, Lines{"a", "version"}},
      {"only the first block",
       {"configure", "a", "ENDconfigure", "configure", "b", "ENDconfigure"},
       Lines{"a"}},
      {"a further opening line is copied",
       {"configure", "configure", "a", "ENDconfigure"},
       Lines{"configure", "a"}},
      {"closing line before the opening one", {"ENDconfigure", "configure", "a"}, Lines{"a"}},
      {"closing line with a blank is copied",
       {"configure", "ENDconfigure ", "a", "ENDconfigure"},
       Lines{"ENDconfigure ", "a"}},
      {"closing line with a CR is copied",
       {"configure", "ENDconfigure\r", "a"},
       Lines{"ENDconfigure\r", "a"}},
      {"blank after the word", {"configure ", "a", "ENDconfigure"}, std::nullopt},
      {"blanks before the word", {"  configure", "a"}, std::nullopt},
      {"capital first letter", {"Configure", "a"}, std::nullopt},
      {"a further field", {"configure,x", "a"}, std::nullopt},
      {"a tab after the word", {"configure\t", "a"}, std::nullopt},
      {"a comment of the word", {"#configure", "a"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<std::span<const std::string>> block = FindConfigureBlock(c.lines);
    // Ends the test on a mismatch, so that *c.block below is read only when it has a value.
    ASSERT_EQ(block.has_value(), c.block.has_value()) << c.what;
    if (block.has_value()) {
      // The span only views c.lines and has no == of its own, so its lines are copied for the
      // comparison.
      EXPECT_EQ(Lines(block->begin(), block->end()), *c.block) << c.what;
    }
  }
}

TEST(ConfigureBlock, LinesTheTableReaderCannotGiveBackAreTold) {
  const std::string longest(LINE_MAX_CHARS, 'x');
  struct Case {
    const char* what;
    Lines block;
    int firstUnstorable;
  };
  // Scrambling adds 7 to these bytes: 0xF9 wraps to 0, 3 becomes LF (10), 6 becomes CR (13) and
  // 0x13 becomes Ctrl-Z (0x1A). The 6 is written in octal because \x would take the following b as
  // a hex digit. The last line is given its length of 3, as a plain literal would end at the NUL.
  const Case cases[] = {
      {"empty block", {}, 0},
      {"ordinary lines, empty line, tab, UTF-8",
       {"Definition,video,size", "", "\tx", "caf\xC3\xA9"},
       0},
      {"exactly the line capacity", {longest}, 0},
      {"one character more", {"a", longest + "x"}, 2},
      {"becomes NUL", {"a", "b", "x\xF9"}, 3},
      {"becomes LF", {"\x03"}, 1},
      {"becomes CR", {"ok", "a\006b"}, 2},
      {"becomes Ctrl-Z", {"\x13", "\x03"}, 1},
      {"a NUL, where the reader would cut the line", {"a", std::string("a\0b", 3)}, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstUnstorableLine(c.block), c.firstUnstorable) << c.what;
  }
}

}  // namespace
