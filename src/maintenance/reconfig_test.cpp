#include "maintenance/reconfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/file_system.h"
#include "base/globals.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs Reconfig as the run would with install as ZELKPATH, its standard output
// going to stdout.txt there; it never returns here.
void ReconfigFrom(const fs::path& install, const std::string& toDoPath) {
  if (std::freopen((install / "stdout.txt").string().c_str(), "wb", stdout) == nullptr) return;
  ZELKPATH = install.string() + static_cast<char>(fs::path::preferred_separator);
  const std::string logPath = (install / "zelklog.txt").string();
  DebugLog log = FileLog(OpenFile(logPath, "w").value, 1, logPath);
  // As the driver ends the run with what the rebuild gives back.
  Fatal fatal = Reconfig(&log, std::nullopt, FileRoles{}, toDoPath);
  if (fatal.ends()) FatalExit(fatal.message);
}

// A to-do file that cannot be read again cannot be told from the outside
// before the rebuild, since the start of the run read it.
TEST(ReconfigDeathTest, ToDoFileGoneKeepsTheConfigurationAndEndsTheRun) {
  DeathTestDir folder("ZELKRUN_RECONFIG_TEST_DIR", "zelkrun-reconfig-argfile-");
  const fs::path& install = folder.path;
  // A child that runs this body again finds the parent's files in place.
  if (folder.made) std::ofstream(install / "zelkconf.txt", std::ios::binary) << "old\r\n";
  const std::string toDoPath = (install / "gone.txt").string();

  EXPECT_EXIT(ReconfigFrom(install, toDoPath), ::testing::ExitedWithCode(1), "");

  const std::string defaultPath = (install / "zelkconf.txt").string();
  EXPECT_EQ(Read(install / "zelklog.txt"),
            " Inside Reconfig.\r\n"
            "\r\n Using configFile = '" +
                defaultPath +
                "' in Reconfig.\r\n"
                "\r\n Unable to open argFile = '" +
                toDoPath + "' in Reconfig.\r\n");
  EXPECT_EQ(Read(install / "stdout.txt"), " Cannot open argFile in Reconfig2.\n");
  EXPECT_EQ(Read(install / "zelkconf.txt"), "old\r\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(install))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"stdout.txt", "zelkconf.txt", "zelklog.txt"}));
}

}  // namespace
