// The scan of the to-do rows and the reading of the configuration at start rows.
#include "e2e_fixture.h"

namespace {

using ToDoProcessing = ZelkrunTest;

TEST_F(ToDoProcessing, StartRowAsLastRowStartsNothing) {
  WriteConfig({"Definition,video,variant,program"});
  ProcessResult result = Run({WriteToDo("configfile\nstart\n")});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(Log(), LogHead(DebugPath()) + ToDoReadLines() +
                       Crlf("\n Config File row without a path ignored.\n\n") +
                       ConfigReadLines(InstallPrefix() + "zelkconf.txt") +
                       Crlf("\n We want to start some applications:\n") + EndLines());
}

TEST_F(ToDoProcessing, KeywordsAreExactAndCaseSensitive) {
  // None of these is a start row, so no configuration is needed.
  ProcessResult result = Run({WriteToDo("Start\nstart \nVersion\nconfigfile ,x\n")});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(Log(), LogHead(DebugPath()) + ToDoReadLines() + EndLines());
}

TEST_F(ToDoProcessing, ConfigurationThatCannotBeOpenedEndsTheRunAtTheStartRow) {
  ProcessResult result = Run({WriteToDo("version\nstart\nvideo\nvideo,default\n")});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, ConsoleText(" Cannot open configFile in OpenConfigFile.\n"));
  std::string path = InstallPrefix() + "zelkconf.txt";
  EXPECT_EQ(Log(), LogHead(DebugPath()) + ToDoReadLines() +
                       Crlf(" Inside OpenConfigFile.\n"
                            "\n Using config file path: '" + path + "'.\n\n"
                            "\n Unable to open configFile = '" + path + "' in OpenConfigFile.\n"));
}

}  // namespace
