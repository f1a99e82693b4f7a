/*
 * Pins the texts for three errno values and for 0, which stands for a failure without a code.
 */
#include "base/file_failure.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(SystemReason, OneWordingOnEveryPlatform) {
  EXPECT_EQ(SystemReason(ENOENT), "No such file or directory");
  EXPECT_EQ(SystemReason(ENAMETOOLONG), "File name too long");
  EXPECT_EQ(SystemReason(EACCES), "Permission denied");
  EXPECT_EQ(SystemReason(0), "the system gave no reason");
}

}  // namespace
