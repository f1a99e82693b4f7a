// Start-up, the debug log and the to-do table, seen from outside.
#include "e2e_fixture.h"

namespace {

// The log lines of reading a to-do file into a table.
std::string ToDoReadLines() {
  return Crlf(
      " Inside Open2DoFile.\n"
      " Outside Open2DoFile.\n"
      "\n I'm going to create ToDoTable.\n\n"
      " Inside CreateTable.\n"
      " Inside NumOfLines.\n"
      " Outside NumOfLines.\n"
      " Outside CreateTable.\n"
      " Inside NewLogFile.\n"
      " Outside NewLogFile.\n");
}

std::string EndLines() {
  return Crlf(
      " Inside FreeTableMemory.\n"
      " Outside FreeTableMemory.\n"
      "\n The memory allocated in toDoTable is now free.\n\n"
      " Inside FreeTableMemory.\n"
      " Outside FreeTableMemory.\n"
      "\n The memory allocated in configTable is now free.\n\n"
      " Outside main.\n");
}

using StartUp = ZelkrunTest;

TEST_F(StartUp, EmptyToDoFileGivesTheWholeLogAndStatusZero) {
  std::string todo = WriteToDo("");
  ProcessResult result = Run({todo});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Log(), LogHead(DebugPath()) + ToDoReadLines() + EndLines());
}

}  // namespace
