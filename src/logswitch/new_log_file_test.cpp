#include "logswitch/new_log_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "base/globals.h"
#include "logswitch/log_file.h"
#include "temp_dir.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

// The switch copies and deletes the run's own default log, through the file
// it holds open: another file that took the log's name meanwhile is neither
// copied into the new log nor deleted.
TEST(NewLogFile, AnotherFileAtTheDefaultLogsNameStaysUntouched) {
  TempDir dir("zelkrun-switch-");
  const std::string savedPath = debugFilePath;
  debugFilePath = (dir.path / "zelklog.txt").string();
  FileResult<FileHandle> opened = OpenLogForRun(debugFilePath, {}, {});
  ASSERT_NE(opened.value, nullptr);
  DebugLog log = FileLog(std::move(opened.value), 1, debugFilePath);
  Trace(&log, " the run's own trace\n");

  const std::string other = "another program's file\r\n";
  WriteBytes(dir.path / "other.txt", other);
  std::error_code renamed;
  fs::rename(dir.path / "other.txt", debugFilePath, renamed);
  if (renamed) {
    debugFilePath = savedPath;
    (void)CloseLog(&log);
    GTEST_SKIP() << "no file can take the name of an open one here: " << renamed.message();
  }
  LogSwitchRequest request;
  request.row = 0;
  request.name = (dir.path / "moved.txt").string();
  SwitchedLog switched = NewLogFile(std::move(log), request, FileRoles{});
  EXPECT_FALSE(switched.notMade);
  EXPECT_FALSE(CloseLog(&switched.log).failed());
  debugFilePath = savedPath;

  EXPECT_EQ(ReadBytes(dir.path / "zelklog.txt"), other);
  const std::string moved = ReadBytes(request.name);
  EXPECT_EQ(moved.rfind(" the run's own trace\r\n Inside NewLogFile.\r\n", 0), 0u) << moved;
  EXPECT_EQ(moved.find("another program"), std::string::npos) << moved;
}

}  // namespace
