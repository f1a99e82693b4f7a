#include "base/replace_file.h"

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
          ("zelkrun-replace-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
           std::to_string(std::hash<std::string>{}(fs::current_path().string())));
    fs::remove_all(dir);
    fs::create_directories(dir);
    target = (dir / "zelkconf.txt").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> Names() const { return NamesIn(dir); }
  static std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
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
  const std::string tempName = fs::path(pending.tempPath).filename().string();
  EXPECT_EQ(Names(), (std::vector<std::string>{"zelkconf.txt", tempName}));
  EXPECT_EQ(tempName.size(), std::string("zelkconf.txt.0123456789abcdef.tmp").size()) << tempName;
  EXPECT_EQ(tempName.find_first_not_of("0123456789abcdef", 13), 29u) << tempName;
  ASSERT_TRUE(WritePending(&pending, "new\r\n"));
  EXPECT_EQ(Read(target), "old");
  ASSERT_TRUE(CommitReplace(&pending));
  EXPECT_EQ(Read(target), "new\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"zelkconf.txt"});
}

TEST(TempPathFor, TheTokenAsSixteenHexDigitsBesideTheTarget) {
  struct Case {
    std::uint64_t token;
    const char* path;
  };
  const Case cases[] = {
      {0, "dir/zelkconf.txt.0000000000000000.tmp"},
      {0xA, "dir/zelkconf.txt.000000000000000a.tmp"},
      {0x0123456789ABCDEF, "dir/zelkconf.txt.0123456789abcdef.tmp"},
      {~std::uint64_t{0}, "dir/zelkconf.txt.ffffffffffffffff.tmp"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TempPathFor("dir/zelkconf.txt", c.token), c.path) << c.token;
}

TEST_F(ReplaceFile, CreateNewFileOpensNothingThatIsThere) {
  Write(dir / "taken.tmp", "someone's");
  EXPECT_EQ(CreateNewFile((dir / "taken.tmp").string()), nullptr);
  EXPECT_EQ(Read(dir / "taken.tmp"), "someone's");
  EXPECT_NE(CreateNewFile((dir / "fresh.tmp").string()), nullptr);
  EXPECT_EQ(Read(dir / "fresh.tmp"), "");
  EXPECT_EQ(Names(), (std::vector<std::string>{"fresh.tmp", "taken.tmp"}));
}

TEST_F(ReplaceFile, CreateNewFileFollowsNoLink) {
#ifdef _WIN32
  GTEST_SKIP() << "creating symbolic links there needs rights a test run does not have";
#endif
  Write(dir / "taken.tmp", "someone's");
  fs::create_symlink("taken.tmp", dir / "to-file.tmp");
  fs::create_symlink("nowhere.tmp", dir / "to-nowhere.tmp");
  EXPECT_EQ(CreateNewFile((dir / "to-file.tmp").string()), nullptr);
  EXPECT_EQ(CreateNewFile((dir / "to-nowhere.tmp").string()), nullptr);
  EXPECT_EQ(Read(dir / "taken.tmp"), "someone's");
  EXPECT_EQ(Names(), (std::vector<std::string>{"taken.tmp", "to-file.tmp", "to-nowhere.tmp"}));
}

TEST_F(ReplaceFile, CommitCreatesAMissingTarget) {
  PendingFile pending;
  ASSERT_TRUE(BeginReplace(target, &pending));
  ASSERT_TRUE(CommitReplace(&pending));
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
  EXPECT_EQ(Names(), std::vector<std::string>{"folder"});
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
}

TEST_F(ReplaceFile, AFailedRenameKeepsTheTargetAndRemovesTheTemporaryFile) {
  // The target turns into a folder after the start: the rename cannot replace it.
  PendingFile pending;
  ASSERT_TRUE(BeginReplace(target, &pending));
  fs::create_directories(fs::path(target) / "inside");
  EXPECT_FALSE(CommitReplace(&pending));
  EXPECT_TRUE(fs::is_directory(fs::path(target) / "inside"));
  EXPECT_EQ(Names(), std::vector<std::string>{"zelkconf.txt"});
}

TEST_F(ReplaceFile, FilesBesideTheTargetAreLeftAlone) {
  // What a run of an earlier version may have left, and a file of anyone else.
  const std::vector<std::pair<std::string, std::string>> others = {
      {"zelkconf.txt.rebuild.tmp", "left over\r\n"}, {"notes.txt", "someone's\r\n"}};
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "commit" : "abandon");
    Write(target, "old");
    for (const auto& [name, bytes] : others) Write(dir / name, bytes);
    PendingFile pending;
    ASSERT_TRUE(BeginReplace(target, &pending));
    ASSERT_TRUE(WritePending(&pending, "new"));
    if (commit) {
      EXPECT_TRUE(CommitReplace(&pending));
    } else {
      AbandonReplace(&pending);
    }
    EXPECT_EQ(Read(target), commit ? "new" : "old");
    for (const auto& [name, bytes] : others) EXPECT_EQ(Read(dir / name), bytes) << name;
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"notes.txt", "zelkconf.txt", "zelkconf.txt.rebuild.tmp"}));
  }
}

TEST_F(ReplaceFile, TwoReplacementsAtOnceKeepApart) {
  PendingFile first;
  PendingFile second;
  ASSERT_TRUE(BeginReplace(target, &first));
  ASSERT_TRUE(BeginReplace(target, &second));
  EXPECT_NE(first.tempPath, second.tempPath);
  ASSERT_TRUE(WritePending(&first, "first"));
  ASSERT_TRUE(WritePending(&second, "second"));
  EXPECT_TRUE(CommitReplace(&first));
  EXPECT_EQ(Read(target), "first");
  EXPECT_TRUE(CommitReplace(&second));
  EXPECT_EQ(Read(target), "second");
  EXPECT_EQ(Names(), std::vector<std::string>{"zelkconf.txt"});
}

TEST_F(ReplaceFile, TheNewFileKeepsThePermissionsOfTheOld) {
#ifdef _WIN32
  GTEST_SKIP() << "permissions there are the read-only attribute only, and a read-only target is "
                  "never replaced";
#endif
  // Two modes, so that whatever the umask, at least one differs from a new file's.
  using fs::perms;
  for (perms mode :
       {perms::owner_read | perms::owner_write,
        perms::owner_read | perms::owner_write | perms::group_read | perms::group_write}) {
    SCOPED_TRACE(static_cast<unsigned>(mode));
    Write(target, "old");
    fs::permissions(target, mode);
    PendingFile pending;
    ASSERT_TRUE(BeginReplace(target, &pending));
    ASSERT_TRUE(CommitReplace(&pending));
    EXPECT_EQ(static_cast<unsigned>(fs::status(target).permissions()), static_cast<unsigned>(mode));
  }
}

TEST_F(ReplaceFile, ALinkStaysALink) {
#ifdef _WIN32
  GTEST_SKIP() << "creating symbolic links there needs rights a test run does not have";
#endif
  fs::create_directories(dir / "real");
  fs::create_symlink(fs::path("real") / "zelkconf.txt", target);
  Write(dir / "real" / "zelkconf.txt", "old");
  PendingFile pending;
  ASSERT_TRUE(BeginReplace(target, &pending));
  ASSERT_TRUE(WritePending(&pending, "new"));
  ASSERT_TRUE(CommitReplace(&pending));
  EXPECT_TRUE(fs::is_symlink(target));
  EXPECT_EQ(Read(dir / "real" / "zelkconf.txt"), "new");
  EXPECT_EQ(Names(), (std::vector<std::string>{"real", "zelkconf.txt"}));
  EXPECT_EQ(NamesIn(dir / "real"), std::vector<std::string>{"zelkconf.txt"});

  // A link to nothing: there is no file behind it to keep, so the link itself is replaced.
  fs::remove(dir / "real" / "zelkconf.txt");
  ASSERT_TRUE(BeginReplace(target, &pending));
  ASSERT_TRUE(WritePending(&pending, "newer"));
  ASSERT_TRUE(CommitReplace(&pending));
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(Read(target), "newer");
  EXPECT_TRUE(fs::is_empty(dir / "real"));
}

}  // namespace
