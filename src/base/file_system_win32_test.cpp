#include "base/file_system_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Wine writes every rename through whatever the flags say; on Windows a move
// without MOVEFILE_WRITE_THROUGH may still be in the cache at a power cut,
// with no folder sync after it to hand it to the device.
TEST(RenameOverFlags, ReplaceInOneStepWrittenThroughToTheDevice) {
  const unsigned long flags = RenameOverFlags();
  EXPECT_NE(flags & MOVEFILE_WRITE_THROUGH, 0u);
  EXPECT_NE(flags & MOVEFILE_REPLACE_EXISTING, 0u);
  EXPECT_EQ(flags & MOVEFILE_COPY_ALLOWED, 0u);
  EXPECT_EQ(flags & MOVEFILE_DELAY_UNTIL_REBOOT, 0u);
}

}  // namespace
