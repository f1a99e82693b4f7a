/*
 * Checks the length rule on both sides of its limit, with and without a final separator, and then
 * the exact wording of a refusal.
 */
#include "launch/start_directory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StartDirectory, FitsUpToMaxPathWithItsSeparatorAndTheNull) {
  const std::u16string drive = u"C:\\";
  struct Case {
    std::u16string directory;
    bool fits;
  };
  // The prefix counts too: "C:\" is 3 units, so 255 more make 258 and 256 make 259;
  // "\\server\share\" is 15, so 243 more reach the limit.
  const Case cases[] = {
      {u"C:\\", true},
      {u"C:\\zelk\\", true},
      {u"", true},
      // 258 units without the final separator: the longest one taken.
      {drive + std::u16string(255, u'z'), true},
      {drive + std::u16string(255, u'z') + u"\\", true},
      {drive + std::u16string(250, u'z') + u"/", true},
      {drive + std::u16string(256, u'z'), false},
      {drive + std::u16string(256, u'z') + u"\\", false},
      {u"\\\\server\\share\\" + std::u16string(243, u'z'), true},
      {u"\\\\server\\share\\" + std::u16string(244, u'z'), false},
  };
  for (const Case& c : cases) {
    // The size printed here includes a final separator, which the rule leaves out.
    EXPECT_EQ(StartDirectoryRefusal(c.directory).empty(), c.fits) << c.directory.size() << " units";
  }
}

TEST(StartDirectory, TooLongSaysWhatAndHowLong) {
  // The final separator is not counted.
  EXPECT_EQ(StartDirectoryRefusal(u"C:\\" + std::u16string(297, u'z') + u"\\"),
            "The folder's path is too long to start a program in (300 characters, at most 258)");
}

}  // namespace
