#include "base/file_roles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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
  AddRole(&roles, FileRefusal::kToDoFileRole, todo);
  AddRole(&roles, FileRefusal::kConfigFileRole, config);
  AddRole(&roles, FileRefusal::kDefaultConfigRole, config);
  AddRole(&roles, FileRefusal::kDebugLogRole, "");
  EXPECT_EQ(roles.size(), 3u);

  std::error_code linkError;
  fs::create_symlink(todo, temp.path / "link-to-todo", linkError);
  struct Case {
    std::string what;
    std::string target;
    std::vector<FileRefusal> own;
    FileRefusal expected;
  };
  const std::vector<Case> cases = {
      {"the file itself", todo, {}, FileRefusal::kToDoFileRole},
      {"another spelling",
       (temp.path / "sub" / ".." / "todo.txt").string(),
       {},
       FileRefusal::kToDoFileRole},
      {"a file of two roles names the first", config, {}, FileRefusal::kConfigFileRole},
      {"a role of its own is passed over",
       config,
       {FileRefusal::kConfigFileRole},
       FileRefusal::kDefaultConfigRole},
      {"all its roles its own",
       config,
       {FileRefusal::kConfigFileRole, FileRefusal::kDefaultConfigRole},
       FileRefusal::kNone},
      {"a file not yet there", (temp.path / "new.txt").string(), {}, FileRefusal::kNone},
      {"a folder", (temp.path / "sub").string(), {}, FileRefusal::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckRole(roles, c.target, c.own).refusal, c.expected) << c.what;
  }
  if (!linkError) {
    EXPECT_EQ(CheckRole(roles, (temp.path / "link-to-todo").string(), {}).refusal,
              FileRefusal::kToDoFileRole);
  }
}

}  // namespace
