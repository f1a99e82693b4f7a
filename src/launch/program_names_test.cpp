#include "launch/program_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

TEST(NamesTried, BareNameTakesEachExtensionOfPathExtInItsOrder) {
  struct Case {
    std::string file;
    std::string pathExt;
    Names expected;
  };
  const Case cases[] = {
      {"client", ".COM;.EXE;.BAT;.CMD", {"client.COM", "client.EXE", "client.BAT", "client.CMD"}},
      {"client", ".CMD;.EXE", {"client.CMD", "client.EXE"}},
      // Empty entries are skipped; no entry at all is the default.
      {"client", ";.EXE;;", {"client.EXE"}},
      {"client", "", {"client.COM", "client.EXE", "client.BAT", "client.CMD"}},
      {"client", ";", {"client.COM", "client.EXE", "client.BAT", "client.CMD"}},
      // A name with its extension is looked for as it is.
      {"client.cmd", ".EXE", {"client.cmd"}},
      {"report.pdf", ".EXE", {"report.pdf"}},
      {"C:\\zelk\\client", ".EXE", {"C:\\zelk\\client.EXE"}},
      // A dot in a folder's name or a leading dot is no extension.
      {"v1.2\\client", ".EXE", {"v1.2\\client.EXE"}},
      {".profile", ".EXE", {".profile.EXE"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NamesTried(c.file, c.pathExt), c.expected) << c.file << " with " << c.pathExt;
  }
}

TEST(IsProgramExtension, GoesByPathExtWhateverTheCase) {
  EXPECT_TRUE(IsProgramExtension(".cmd", ".COM;.EXE;.BAT;.CMD"));
  EXPECT_TRUE(IsProgramExtension(".Exe", ".exe"));
  EXPECT_TRUE(IsProgramExtension(".bat", ""));
  EXPECT_FALSE(IsProgramExtension(".txt", ".COM;.EXE;.BAT;.CMD"));
  EXPECT_FALSE(IsProgramExtension(".cmd", ".EXE"));
  EXPECT_FALSE(IsProgramExtension("", ".EXE"));
  EXPECT_EQ(ExtensionOf("a\\b.c\\client"), "");
  EXPECT_EQ(ExtensionOf("client.CMD"), ".CMD");
}

// The shell looks a bare name up in App Paths under the name with ".exe"
// when it has no extension; a path it never looks up there.
TEST(AppPathsEntry, IsTheBareNameWithExeWhenItHasNoExtension) {
  EXPECT_EQ(AppPathsEntry("client"), "client.exe");
  EXPECT_EQ(AppPathsEntry("client.exe"), "client.exe");
  EXPECT_EQ(AppPathsEntry("notes.cmd"), "notes.cmd");
  EXPECT_EQ(AppPathsEntry(".hidden"), ".hidden.exe");
  EXPECT_EQ(AppPathsEntry("tools\\client"), "");
  EXPECT_EQ(AppPathsEntry("tools/client.exe"), "");
  EXPECT_EQ(AppPathsEntry("C:client"), "");
  EXPECT_EQ(AppPathsEntry(""), "");
  EXPECT_EQ(std::string(kAppPathsKey) + AppPathsEntry("client"),
            "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\client.exe");
}

TEST(ProgramOfAppPath, TakesThePathOutOfItsQuotes) {
  EXPECT_EQ(ProgramOfAppPath("C:\\Tools\\client.exe"), "C:\\Tools\\client.exe");
  EXPECT_EQ(ProgramOfAppPath("\"C:\\Program Files\\client.exe\""), "C:\\Program Files\\client.exe");
  EXPECT_EQ(ProgramOfAppPath("\"C:\\unclosed"), "C:\\unclosed");
  EXPECT_EQ(ProgramOfAppPath(""), "");
}

}  // namespace
