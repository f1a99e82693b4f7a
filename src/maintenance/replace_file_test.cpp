/*
 * The tests run replacements on real files in a fresh folder: completed, abandoned, refused at the
 * start and failing at the commit. Each ends by comparing the names in that folder, so a temporary
 * file left there fails the test just as wrong content does.
 */
#include "maintenance/replace_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class ReplaceFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the build folder the tests run from, so that builds testing
    // at the same time keep apart.
    dir = fs::temp_directory_path() /
          ("zelkrun-replace-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
           "-" + std::to_string(std::hash<std::string>{}(fs::current_path().string())));
    // The same test in the same build folder gets the same name again, so what an interrupted run
    // left must go first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    target = (dir / "zelkconf.txt").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  // Binary mode keeps "\r\n" as written on Windows; the stream closes at the end of the statement,
  // so the bytes are in the file on return.
  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Sorted, because directory_iterator gives entries in no specified order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
  std::string target;
};

TEST_F(ReplaceFile, CommitPutsTheNewBytesInPlaceOfTheOld) {
  Write(target, "old");
  PendingFile pending;
  ASSERT_TRUE(BeginReplace(target, &pending));
  EXPECT_EQ(Read(target), "old");
  EXPECT_TRUE(fs::exists(TempPathFor(target)));
  ASSERT_TRUE(WritePending(&pending, "new\r\n"));
  EXPECT_EQ(Read(target), "old");
  ASSERT_TRUE(CommitReplace(&pending));
  EXPECT_EQ(Read(target), "new\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"zelkconf.txt"});
}

TEST_F(ReplaceFile, CommitCreatesAMissingTarget) {
  PendingFile pending;
  ASSERT_TRUE(BeginReplace(target, &pending));
  ASSERT_TRUE(CommitReplace(&pending));
  // Read gives an empty string for a missing file too; the names below prove that the target was
  // made.
  EXPECT_EQ(Read(target), "");
  EXPECT_EQ(Names(), std::vector<std::string>{"zelkconf.txt"});
}

TEST_F(ReplaceFile, AbandonLeavesTheTargetAndNoTemporaryFile) {
  Write(target, "old");
  PendingFile pending;
  ASSERT_TRUE(BeginReplace(target, &pending));
  ASSERT_TRUE(WritePending(&pending, "new"));
  AbandonReplace(&pending);
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"zelkconf.txt"});
}

// The path check refuses the first three cases; the last passes it and fails when the temporary
// file is opened in a folder that does not exist.
TEST_F(ReplaceFile, TargetsThatCannotBeReplacedAreRefusedUpFront) {
  fs::create_directories(dir / "folder");
  const std::string cases[] = {
      "",
      (dir / "folder").string(),
      (dir / "folder").string() + static_cast<char>(fs::path::preferred_separator),
      (dir / "missing" / "zelkconf.txt").string(),
  };
  for (const std::string& path : cases) {
    PendingFile pending;
    EXPECT_FALSE(BeginReplace(path, &pending)) << path;
  }
  // Neither the missing folder nor a temporary file beside "folder" was created.
  EXPECT_EQ(Names(), std::vector<std::string>{"folder"});
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
}

TEST_F(ReplaceFile, AFailedRenameKeepsTheTargetAndRemovesTheTemporaryFile) {
  // The target turns into a folder after the start: the rename cannot replace it.
  PendingFile pending;
  ASSERT_TRUE(BeginReplace(target, &pending));
  // Works because the target was never written, so its name is still free; "inside" shows
  // afterwards that the folder was left alone.
  fs::create_directories(fs::path(target) / "inside");
  EXPECT_FALSE(CommitReplace(&pending));
  EXPECT_TRUE(fs::is_directory(fs::path(target) / "inside"));
  EXPECT_EQ(Names(), std::vector<std::string>{"zelkconf.txt"});
}

}  // namespace
