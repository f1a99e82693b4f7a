/*
 * Tests the role checks on real files in a temporary folder. The first test runs CheckRole on
 * files that exist, under several spellings and sets of own roles. The second starts with a role
 * whose file is not there yet, checks names against it, then makes the file with OpenInPlace and
 * puts the open stream through CheckOpenRole.
 */
#include "base/file_roles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/file_system.h"
#include "base/stream_text.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(CheckRole, TellsTheFirstOtherRoleOfTheSameFile) {
  TempDir temp("zelkrun-roles-");
  const std::string todo = (temp.path / "todo.txt").string();
  const std::string config = (temp.path / "zelkconf.txt").string();
  std::ofstream(todo) << "version\n";
  std::ofstream(config) << "";
  fs::create_directory(temp.path / "sub");
  FileRoles roles;
  AddRole(&roles, FileRole::kToDoFile, todo);
  AddRole(&roles, FileRole::kConfigFile, config);
  // The same path goes in twice, so the order of these calls decides which refusal a check of
  // config gives.
  AddRole(&roles, FileRole::kDefaultConfig, config);
  EXPECT_EQ(roles.size(), 3u);

  // With an error code the call does not throw, so where no link can be made the link check at the
  // end is left out instead of failing the test.
  std::error_code linkError;
  fs::create_symlink(todo, temp.path / "link-to-todo", linkError);
  struct Case {
    std::string what;
    std::string target;
    std::vector<FileRole> own;
    FileRefusal expected;
  };
  const std::vector<Case> cases = {
      {"the file itself", todo, {}, FileRefusal::kInUseAsToDoFile},
      {"another spelling",
       (temp.path / "sub" / ".." / "todo.txt").string(),
       {},
       FileRefusal::kInUseAsToDoFile},
      {"a file of two roles names the first", config, {}, FileRefusal::kInUseAsConfigFile},
      {"a role of its own is passed over",
       config,
       {FileRole::kConfigFile},
       FileRefusal::kInUseAsDefaultConfig},
      {"all its roles its own",
       config,
       {FileRole::kConfigFile, FileRole::kDefaultConfig},
       FileRefusal::kNone},
      {"a file not yet there", (temp.path / "new.txt").string(), {}, FileRefusal::kNone},
      {"a folder", (temp.path / "sub").string(), {}, FileRefusal::kNone},
  };
  // Each case carries its own label into the failure message, since the loop gives them all one
  // line.
  for (const Case& c : cases) {
    EXPECT_EQ(CheckRole(roles, c.target, c.own).refusal, c.expected) << c.what;
  }
  if (!linkError) {
    EXPECT_EQ(CheckRole(roles, (temp.path / "link-to-todo").string(), {}).refusal,
              FileRefusal::kInUseAsToDoFile);
  }
}

// A name that the run will give one of its files counts before the file is
// there, in any spelling of its folder; by the open file, a role counts once
// the open has made the file at its name.
TEST(CheckRole, TellsAFileToComeByItsNameAndAnOpenFileByItsIdentity) {
  TempDir temp("zelkrun-roles-");
  fs::create_directory(temp.path / "sub");
  const std::string toCome = (temp.path / "zelkconf.txt").string();
  FileRoles roles;
  AddRole(&roles, FileRole::kDefaultConfig, toCome);
  struct Case {
    std::string what;
    std::string target;
    FileRefusal expected;
  };
  const std::vector<Case> cases = {
      {"the same name", toCome, FileRefusal::kInUseAsDefaultConfig},
      {"its folder spelt otherwise", (temp.path / "sub" / ".." / "zelkconf.txt").string(),
       FileRefusal::kInUseAsDefaultConfig},
      {"another name in the folder", (temp.path / "zelklog.txt").string(), FileRefusal::kNone},
      {"the name in another folder", (temp.path / "sub" / "zelkconf.txt").string(),
       FileRefusal::kNone},
  };
  // This loop has to run before the open below: once zelkconf.txt exists, the names would match
  // through SameFile and SameFileToCome would go untested.
  for (const Case& c : cases) {
    EXPECT_EQ(CheckRole(roles, c.target, {}).refusal, c.expected) << c.what;
  }
  // Nothing stands at the name yet, so this open makes the file, by a spelling other than the one
  // the role holds.
  FileResult<OpenedFile> made = OpenInPlace((temp.path / "sub" / ".." / "zelkconf.txt").string());
  ASSERT_TRUE(made.value.file != nullptr);
  EXPECT_EQ(CheckOpenRole(roles, made.value.file.get(), {}).refusal,
            FileRefusal::kInUseAsDefaultConfig);
  // The same open file passes once its only role is among the caller's own.
  EXPECT_EQ(CheckOpenRole(roles, made.value.file.get(), {FileRole::kDefaultConfig}).refusal,
            FileRefusal::kNone);
  EXPECT_FALSE(CloseChecked(std::move(made.value.file)).failed());
}

}  // namespace
