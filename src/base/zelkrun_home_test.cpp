/*
 * Checks the folder rule, the decision to hint and the wording of the hint through arguments
 * alone: the errors are built with SystemError and Refused, so no file has to fail and no variable
 * has to be set. The first two tests each run a table of cases through one loop. The last compares
 * the full text for a named folder and searches it for the empty one.
 */
#include "base/zelkrun_home.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

namespace {

TEST(HomeFolder, IsTheVariableWithASeparatorAtItsEndOrNoneWhenUnsetOrEmpty) {
  struct Case {
    std::optional<std::string> variable;
    char separator;
    std::optional<std::string> expected;
  };
  // The separator is added only when the value ends in neither slash: 'C:/Users/Ann/zelk/' with a
  // backslash as separator stays as it is, since both kinds count as an ending on any system.
  const Case cases[] = {
      {std::nullopt, '/', std::nullopt},
      {"", '/', std::nullopt},
      {"", '\\', std::nullopt},
      {"/home/ann/zelk", '/', "/home/ann/zelk/"},
      {"/home/ann/zelk/", '/', "/home/ann/zelk/"},
      {"C:\\Users\\Ann\\zelk", '\\', "C:\\Users\\Ann\\zelk\\"},
      {"C:\\Users\\Ann\\zelk\\", '\\', "C:\\Users\\Ann\\zelk\\"},
      {"C:/Users/Ann/zelk/", '\\', "C:/Users/Ann/zelk/"},
      {".", '/', "./"},
      {"/", '/', "/"},
      // A blank is a name like any other, not an empty value.
      {" ", '/', " /"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HomeFolder(c.variable, c.separator), c.expected)
        << "'" << c.variable.value_or("(unset)") << "'";
  }
}

TEST(HomeHint, IsCalledForOnlyByAPermissionFailureOnAFileOfTheRunsOwnFolder) {
  struct Case {
    std::string path;
    FileError error;
    std::string zelkpath;
    bool homeGiven;
    bool expected;
  };
  const FileError denied = SystemError(EACCES);
  // Where zelkpath is empty the whole path is compared as a file name: 'zelklog.txt' gets the
  // hint, while 'sub/zelklog.txt' keeps its folder part and gets none.
  const Case cases[] = {
      {"/usr/bin/zelkconf.txt", denied, "/usr/bin/", false, true},
      {"/usr/bin/zelklog.txt", denied, "/usr/bin/", false, true},
      {"/usr/bin/zelkconfDECOD.txt", SystemError(EPERM), "/usr/bin/", false, true},
      {"/media/cd/zelkconf.txt", SystemError(EROFS), "/media/cd/", false, true},
      {"zelklog.txt", denied, "", false, true},
      // The folder chosen already: the user knows where the files go.
      {"/home/ann/zelk/zelkconf.txt", denied, "/home/ann/zelk/", true, false},
      // Failures that another folder would not mend.
      {"/usr/bin/zelkconf.txt", SystemError(ENOSPC), "/usr/bin/", false, false},
      {"/usr/bin/zelkconf.txt", SystemError(ENOENT), "/usr/bin/", false, false},
      {"/usr/bin/zelkconf.txt", Refused(FileRefusal::kInUseAsToDoFile), "/usr/bin/", false, false},
      // A file that a to-do row names, not one of the folder's own.
      {"/etc/zelk/zelkconf.txt", denied, "/usr/bin/", false, false},
      {"/usr/bin/other.txt", denied, "/usr/bin/", false, false},
      {"/usr/bin/sub/zelkconf.txt", denied, "/usr/bin/", false, false},
      {"sub/zelklog.txt", denied, "", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CallsForHomeHint(c.path, c.error, c.zelkpath, c.homeGiven), c.expected) << c.path;
  }
}

TEST(HomeHint, NamesTheFolderAndBothWaysToChooseAnother) {
  EXPECT_EQ(HomeHintText("/usr/bin/"),
            "zelkrun: hint: '/usr/bin/' is the folder zelkrun keeps its files in; to use "
            "another, set ZELKRUN_HOME to a folder of your own, or run a copy of zelkrun kept in "
            "one\n");
  // An empty folder would read as '' in the sentence, so the dot is looked for together with the
  // words that follow it.
  EXPECT_NE(HomeHintText("").find(" '.' is the folder "), std::string::npos);
}

}  // namespace
