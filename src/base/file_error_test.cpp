/*
 * Pins the wording for three common codes, and that code 0 still reads as a failure without a
 * reason.
 */
#include "base/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(ErrorText, OneWordingOnEveryPlatform) {
  EXPECT_EQ(ErrorText(SystemError(ENOENT)), "No such file or directory");
  EXPECT_EQ(ErrorText(SystemError(ENAMETOOLONG)), "File name too long");
  EXPECT_EQ(ErrorText(SystemError(EACCES)), "Permission denied");
  EXPECT_EQ(ErrorText(SystemError(0)), "the system gave no reason");
}

}  // namespace
