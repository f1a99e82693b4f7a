#include "launch/failure_reason.h"

#include <gtest/gtest.h>

namespace {

TEST(TrimmedReason, DropsTheEndingThatSystemMessagesCarry) {
  struct Case {
    std::string_view reason;
    std::string_view expected;
  };
  const Case cases[] = {
      {"No such file or directory", "No such file or directory"},
      {"File not found.\r\n", "File not found"},
      {"The system cannot find the file specified. \r\n",
       "The system cannot find the file specified"},
      {"Bad exe format...  ", "Bad exe format"},
      {"v1.2 not supported.", "v1.2 not supported"},
      {" leading blank stays", " leading blank stays"},
      {"tab stays\t", "tab stays\t"},
      {".\r\n. ", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimmedReason(c.reason), c.expected) << "reason '" << c.reason << "'";
  }
}

}  // namespace
