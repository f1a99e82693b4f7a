#include "logswitch/log_request.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

// Gives a braced list its type as one row; Row({}) has no fields at all, unlike a row with one
// empty field.
std::vector<std::string> Row(std::vector<std::string> params) {
  return params;
}

TEST(ActingLogFileRow, FindsTheFirstLogFileRowThatNamesAFile) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> table;
    int rowCount;
    std::optional<std::size_t> expected;
  };
  const std::nullopt_t none = std::nullopt;
  const std::vector<Case> cases = {
      {"empty table", {}, 0, none},
      {"no logfile row", {Row({"start"}), Row({"video"}), Row({"version"})}, 3, none},
      {"keyword is case-sensitive and whole",
       {Row({"Logfile", "a"}), Row({"logfile ", "b"}), Row({"logfiles", "c"})},
       3,
       none},
      {"row without fields", {Row({}), Row({"logfile", "a"})}, 2, 1},
      {"logfile as a later field", {Row({"video", "logfile", "a"})}, 1, none},
      {"only row", {Row({"logfile", "a"})}, 1, 0},
      {"first of several", {Row({"start"}), Row({"logfile", "a"}), Row({"logfile", "b"})}, 3, 1},
      {"row without a name passed over", {Row({"logfile"}), Row({"logfile", "b"})}, 2, 1},
      {"only rows without a name", {Row({"logfile"}), Row({"logfile"})}, 2, none},
      {"empty name still names a file", {Row({"logfile", ""}), Row({"logfile", "b"})}, 2, 0},
      {"extra fields are ignored", {Row({"logfile", "a", "b"})}, 1, 0},
      {"rows beyond the count", {Row({"start"}), Row({"logfile", "a"})}, 1, none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ActingLogFileRow(TableOfFields(c.table), c.rowCount), c.expected) << c.what;
  }
}

class NamesLogInUseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir("zelkrun-logreq-");
    fs::create_directories(dir / "sub");
    logPath = (dir / "zelklog.txt").string();
    // The stream is a temporary that closes at the end of the statement, so the log is on disk
    // before a test compares it.
    std::ofstream(logPath) << "log";
    std::ofstream(dir / "other.txt") << "other";
  }
  void TearDown() override {
    // With an error code, remove_all reports a failed removal instead of throwing, so leftovers do
    // not fail the test.
    std::error_code error;
    fs::remove_all(dir, error);
  }
  fs::path dir;
  std::string logPath;
};

TEST_F(NamesLogInUseTest, EverySpellingOfTheLogFileIsTheLogInUse) {
  // The preferred separator is a wchar_t on Windows, hence the cast.
  const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
  std::vector<std::string> spellings = {
      "zelklog.txt",
      logPath,
      dir.string() + sep + "." + sep + "zelklog.txt",
      dir.string() + sep + sep + "zelklog.txt",
      (dir / "sub" / ".." / "zelklog.txt").string(),
  };
  // Relative to the working directory, where one exists (not across drives).
  fs::path relative = fs::relative(logPath);
  // An empty result would add "", which is no name of the log.
  if (!relative.empty()) {
    spellings.push_back(relative.string());
    spellings.push_back("./" + relative.generic_string());
  }
  for (const std::string& name : spellings) {
    EXPECT_TRUE(NamesLogInUse(name, logPath)) << name;
  }
}

TEST_F(NamesLogInUseTest, OtherFilesAreNot) {
  // The fourth name ends like the log but has no file behind it, so a match on the last component
  // alone would fail here.
  const std::vector<std::string> names = {
      "",
      (dir / "other.txt").string(),
      (dir / "sub").string(),
      (dir / "sub" / "zelklog.txt").string(),
      (dir / "missing.txt").string(),
  };
  for (const std::string& name : names) {
    EXPECT_FALSE(NamesLogInUse(name, logPath)) << name;
  }
}

TEST_F(NamesLogInUseTest, OtherLetterCaseCountsWhereTheFileSystemIgnoresCase) {
  // The fixture makes no other file of this name, so if it exists it is the log.
  std::string upper = (dir / "ZELKLOG.TXT").string();
  // Only the file system can say whether this spelling reaches the log.
  EXPECT_EQ(NamesLogInUse(upper, logPath), fs::exists(upper));
}

TEST_F(NamesLogInUseTest, WithoutALogFileOnlyTheBareNameDenotesIt) {
  // Even the directory is absent, so two equal spellings still do not match: there is no file to
  // identify.
  std::string missing = (dir / "missing" / "zelklog.txt").string();
  EXPECT_TRUE(NamesLogInUse("zelklog.txt", missing));
  EXPECT_FALSE(NamesLogInUse(missing, missing));
  EXPECT_FALSE(NamesLogInUse(logPath, missing));
}

}  // namespace
