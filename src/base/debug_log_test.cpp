#include "base/debug_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/file_system.h"
#include "temp_dir.h"
#include "test_devices.h"
#include "test_files.h"

namespace {

TEST(DebugLog, TracingIsOnOnlyWhileTheLogIsOpen) {
  TempDir dir("zelkrun-log-");
  const std::string path = (dir.path / "log.txt").string();
  DebugLog none = FileLog(nullptr, 2, path);
  EXPECT_FALSE(Tracing(&none));
  Trace(&none, "nothing\n");
  LogAlways(&none, "nothing\n");
  EXPECT_FALSE(CloseLog(&none).failed());
  // Not open, it is still the log of its file.
  EXPECT_EQ(none.path(), path);
  EXPECT_FALSE(std::filesystem::exists(path));

  DebugLog log = FileLog(OpenFile(path, "w").value, 2, path);
  EXPECT_TRUE(Tracing(&log));
  Trace(&log, " traced %d\n", 1);
  StopTracing(&log);
  Trace(&log, " not traced\n");
  LogAlways(&log, " always\n");
  EXPECT_FALSE(CloseLog(&log).failed());
  EXPECT_FALSE(Tracing(&log));
  EXPECT_FALSE(log.IsOpen());
  EXPECT_EQ(log.path(), path);
  EXPECT_EQ(ReadBytes(path), " traced 1\r\n always\r\n");
}

TEST(DebugLog, AFailedWriteMakesTheCloseFail) {
#ifdef _WIN32
  GTEST_SKIP() << "no device that fails every write";
#else
  TempDir dir("zelkrun-log-");
  const std::string full = (dir.path / "full").string();
  if (std::string why = MakeTestDevice(full, TestDevice::kFull); !why.empty()) GTEST_SKIP() << why;
  DebugLog log = FileLog(OpenFile(full, "w").value, 1, full);
  ASSERT_TRUE(Tracing(&log));
  Trace(&log, " lost\n");
  EXPECT_TRUE(log.writeError().failed());
  EXPECT_TRUE(CloseLog(&log).failed());
#endif
}

}  // namespace
