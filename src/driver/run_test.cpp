// Whole runs inside the test process: the fatal exit and the platform's
// start are replaced at link time (fatal_exit_double.cpp, ShellOpen and its check below),
// so a run that ends early comes back as a throw.
#include "driver/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "fatal_exit_double.h"
#include "launch/shell.h"
#include "tables/scramble.h"
#include "temp_dir.h"
#include "test_files.h"

// Stands for a platform call that fails in a way the program never expects.
ShellResult ShellOpen(const std::string&, const std::string&, const std::string&) {
  throw std::runtime_error("the shell broke down");
}
ShellResult CheckShellOpen(const std::string&, const std::string&) {
  throw std::runtime_error("the shell broke down");
}
bool OpensBatchProgram(const std::string&, const std::string&) {
  throw std::runtime_error("the shell broke down");
}

namespace {

namespace fs = std::filesystem;

// One run of the program installed in dir on the to-do text given.
struct RunInFolder {
  TempDir dir{"zelkrun-run-"};

  int Run(const std::string& toDo) {
    WriteBytes(dir.path / "todo.txt", toDo);
    std::string argv0 = (dir.path / "zelkrun").string();
    std::string toDoPath = (dir.path / "todo.txt").string();
    std::vector<char*> argv = {argv0.data(), toDoPath.data(), nullptr};
    return RunZelkrun(2, argv.data());
  }

  std::string Log() const { return ReadBytes(dir.path / "zelklog.txt"); }
};

TEST(RunZelkrun, ASecondRunInOneProcessIsTracedAfterAFirstThatLostItsLog) {
  RunInFolder first;
  // A folder where the default log would be: that run has no log and is not
  // traced.
  fs::create_directory(first.dir.path / "zelklog.txt");
  EXPECT_EQ(first.Run("version\n"), 3);
  EXPECT_TRUE(fs::is_empty(first.dir.path / "zelklog.txt"));

  RunInFolder second;
  EXPECT_EQ(second.Run("version\n"), 0);
  std::string log = second.Log();
  EXPECT_NE(log.find(" Inside CreateTable.\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\r\n We want to see the Version of the Zelkrun application:\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" Outside main.\r\n"), std::string::npos) << log;
}

TEST(RunZelkrun, AnExceptionThatLeavesTheRunEndsItThroughTheFatalExit) {
  RunInFolder run;
  std::string config;
  for (std::string line : {"Definition,video,variant,program", "video,default,client"}) {
    ScrambleLine(&line);
    config += line + "\r\n";
  }
  WriteBytes(run.dir.path / "zelkconf.txt", config);
  ResetFatalExitRecord();
  EXPECT_THROW(run.Run("start\nvideo\nvideo,default\n"), FatalExitCalled);
  EXPECT_TRUE(fatalExitRecord.called);
  EXPECT_EQ(fatalExitRecord.message, " Unexpected failure in main: the shell broke down.");
  // The launch line stands in the log: the run got as far as the start.
  EXPECT_NE(run.Log().find(" I am going to launch: 'client'"), std::string::npos) << run.Log();
}

}  // namespace
