#include "driver/run_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

std::vector<std::string> PathsIn(const FileRoles& roles, FileRole role) {
  std::vector<std::string> paths;
  for (const RoleFile& file : roles) {
    if (file.role == role) paths.push_back(file.path);
  }
  return paths;
}

// A switch whose copy failed keeps the default log beside the log in use:
// both are the debug log's, so that no configfile row can replace the kept
// one. Before a switch the two are one file, named once.
TEST(RunFileRoles, KeepsTheDefaultLogBesideTheLogInUse) {
  RunPaths paths{"todo.txt",    "zelkconf.txt",      "moved.log",
                 "zelklog.txt", "zelkconfDECOD.txt", "zelkrun"};
  FileRoles roles = RunFileRoles(paths, RowTable(), std::nullopt);
  EXPECT_EQ(PathsIn(roles, FileRole::kDebugLog),
            (std::vector<std::string>{"moved.log", "zelklog.txt"}));
  paths.debugLog = paths.defaultLog;
  roles = RunFileRoles(paths, RowTable(), std::nullopt);
  EXPECT_EQ(PathsIn(roles, FileRole::kDebugLog), std::vector<std::string>{"zelklog.txt"});
}

// A to-do file not given yet and an executable the system cannot name are no
// files of the run; every other path is one, whatever it is spelt as.
TEST(RunFileRoles, TakesAFileThatIsNoneOnlyWhereThePathsSaySo) {
  RunPaths paths{std::nullopt,  "zelkconf.txt",      "zelklog.txt",
                 "zelklog.txt", "zelkconfDECOD.txt", std::nullopt};
  FileRoles roles = RunFileRoles(paths, RowTable(), std::string());
  EXPECT_TRUE(PathsIn(roles, FileRole::kToDoFile).empty());
  EXPECT_TRUE(PathsIn(roles, FileRole::kExecutable).empty());
  EXPECT_EQ(PathsIn(roles, FileRole::kConfigFile), std::vector<std::string>{""});
  EXPECT_EQ(roles.size(), 4u);
}

}  // namespace
