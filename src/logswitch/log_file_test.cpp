#include "logswitch/log_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

// The check answers as the open would, and neither creates nor empties a file.
TEST(WouldOpenLogForRun, AnswersAsTheOpenWouldWithoutTouchingAnything) {
  TempDir dir("zelkrun-would-");
  const fs::path existing = dir.path / "log.txt";
  std::ofstream(existing) << "kept";
  fs::create_directory(dir.path / "folder");
  struct Case {
    fs::path path;
    int code;
    FileRefusal refusal;
  };
  std::vector<Case> cases = {
      {existing, 0, FileRefusal::kNone},
      {dir.path / "new.txt", 0, FileRefusal::kNone},
      {dir.path / "nodir" / "x.txt", ENOENT, FileRefusal::kNone},
      {dir.path / "folder", 0, FileRefusal::kFolder},
      // A name of no file, refused by the first step as the system's open refuses it.
      {"", ENOENT, FileRefusal::kNone},
  };
#ifndef _WIN32
  ASSERT_EQ(mkfifo((dir.path / "fifo").c_str(), 0666), 0);
  cases.push_back({dir.path / "fifo", 0, FileRefusal::kNotRegular});
#endif
  std::error_code noLink;
  fs::create_symlink(dir.path / "gone.txt", dir.path / "link.txt", noLink);
  // Wine and an unprivileged Windows account make no symbolic links.
  if (!noLink) cases.push_back({dir.path / "link.txt", 0, FileRefusal::kDanglingLink});
  for (const Case& c : cases) {
    FileError error = WouldOpenLogForRun(c.path.string());
    EXPECT_EQ(error.code, c.code) << c.path;
    EXPECT_EQ(error.refusal, c.refusal) << c.path;
    // What the first step refuses, the open refuses for the same reason.
    if (c.refusal != FileRefusal::kNone || c.path.empty()) {
      FileError first = LookAtLogTarget(c.path.string()).error;
      EXPECT_EQ(first.code, c.code) << c.path;
      EXPECT_EQ(first.refusal, c.refusal) << c.path;
      FileError opened = OpenLogForRun(c.path.string(), {}, {}).error;
      EXPECT_EQ(opened.code, c.code) << c.path;
      EXPECT_EQ(opened.refusal, c.refusal) << c.path;
    }
  }
  EXPECT_FALSE(fs::exists(dir.path / "gone.txt"));
  EXPECT_FALSE(fs::exists(dir.path / "new.txt"));
  std::ifstream in(existing);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "kept");
}

TEST(LogToCome, IsTheDefaultLogOnlyWhereTheRunWouldMakeIt) {
  TempDir dir("zelkrun-to-come-");
  const std::string fresh = (dir.path / "zelklog.txt").string();
  EXPECT_EQ(LogToCome(fresh), fresh);
  std::ofstream(fresh) << "an earlier run's";
  EXPECT_EQ(LogToCome(fresh), std::nullopt);
  EXPECT_EQ(LogToCome((dir.path / "missing" / "zelklog.txt").string()), std::nullopt);
}

}  // namespace
