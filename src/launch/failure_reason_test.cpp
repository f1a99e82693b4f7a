/*
 * Checks the two text helpers for a failed start through tables of inputs and expected results:
 * TrimmedReason cuts an ending from a system message, and WithFileInsert puts a file name in place
 * of %1. Both tables include the empty text and inputs that must come back unchanged.
 */
#include "launch/failure_reason.h"

#include <gtest/gtest.h>

namespace {

TEST(TrimmedReason, DropsTheEndingThatSystemMessagesCarry) {
  struct Case {
    std::string_view reason;
    std::string_view expected;
  };
  // Only the ending goes: the period inside v1.2 stays, and a tab is not among the characters
  // trimmed. A text made of those characters alone gives an empty reason.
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

TEST(WithFileInsert, FillsTheFirstInsertWithTheFileName) {
  struct Case {
    std::string_view message;
    std::string_view expected;
  };
  // In %10 a digit follows the 1, so it is another insert and stays. Without a closing ! the
  // format is not skipped, and only %1 itself is replaced.
  const Case cases[] = {
      {"%1 is not a valid Win32 application.\r\n",
       "C:\\Apps\\v.exe is not a valid Win32 application.\r\n"},
      {"The file %1 or %1!s! again.", "The file C:\\Apps\\v.exe or C:\\Apps\\v.exe again."},
      {"No insert here.", "No insert here."},
      {"Other inserts %2 and %10 stay.", "Other inserts %2 and %10 stay."},
      {"A sign %%1 is escaped.", "A sign %%1 is escaped."},
      {"Trailing %", "Trailing %"},
      {"%1", "C:\\Apps\\v.exe"},
      {"Unclosed %1!s format", "Unclosed C:\\Apps\\v.exe!s format"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithFileInsert(c.message, "C:\\Apps\\v.exe"), c.expected)
        << "message '" << c.message << "'";
  }
  // A name that holds an insert of its own is taken as it stands.
  EXPECT_EQ(WithFileInsert("%1 failed", "odd%1name"), "odd%1name failed");
}

}  // namespace
