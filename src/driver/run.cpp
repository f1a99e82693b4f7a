#include "driver/run.h"

#include <exception>
#include <new>
#include <string>

#include "base/debug_log.h"
#include "base/fatal.h"
#include "base/globals.h"
#include "driver/startup.h"
#include "driver/todo_processing.h"
#include "logswitch/new_log_file.h"

namespace {

void DumpArguments(std::FILE* log, int argc, char* argv[]) {
  for (int i = 0; i < 3; ++i) {
    Trace(log, " argv[%d] = '%s'\n", i, i < argc && argv[i] != nullptr ? argv[i] : "(null)");
  }
}

// The end of the run: the tables and strings released, the log closed. The
// status is -1 when any write to the log failed, not only the last one.
int EndRun(FileHandle log, RowTable* toDoTable, ScanResult* scan) {
  FreeTableMemory(log.get(), toDoTable, toDoRowCount);
  Trace(log.get(), "\n The memory allocated in toDoTable is now free.\n\n");
  FreeTableMemory(log.get(), &scan->configTable, configRowCount);
  Trace(log.get(), "\n The memory allocated in configTable is now free.\n\n");
  debugFilePath.clear();
  scan->configFilePath.reset();
  ZELKPATH.clear();
  if (logLevel == 0 || !log) return 0;
  Trace(log.get(), " Outside main.\n");
  return CloseChecked(std::move(log)) ? 0 : -1;
}

int Run(int argc, char* argv[]) {
  FileHandle log = StartUp(argc > 0 ? argv[0] : nullptr);
  if (argc < 2) PrintUsage(argc > 0 && argv[0] != nullptr ? argv[0] : "zelkrun");
  if (logLevel > 1) DumpArguments(log.get(), argc, argv);

  FileHandle toDoFile = Open2DoFile(log.get(), argv);
  Trace(log.get(), "\n I'm going to create ToDoTable.\n\n");
  RowTable toDoTable;
  CreateTable(log.get(), std::move(toDoFile), &toDoTable, 0);
  log = NewLogFile(std::move(log), toDoTable, toDoRowCount);
  if (logLevel > 1) {
    DumpTable(log.get(), toDoTable, " After CreateToDoTable, toDoTable[%d]->params[%d] = '%s'\n");
  }
  ScanResult scan;
  if (toDoRowCount != 0) {
    scan = ScanToDoTable(log.get(), toDoTable);
    RunActions(log.get(), argv, toDoTable, &scan);
  }
  return EndRun(std::move(log), &toDoTable, &scan);
}

}  // namespace

int RunZelkrun(int argc, char* argv[]) {
  ResetRunValues();
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Every named buffer has its own message; this covers the rest.
    FatalExit("Insufficient memory available in main.");
  } catch (const std::exception& error) {
    // Nothing may end a run past the fatal exit: it flushes the log and
    // says why, where an uncaught exception would abort without either.
    std::string message = std::string(" Unexpected failure in main: ") + error.what() + ".";
    FatalExit(message.c_str());
  } catch (...) {
    FatalExit(" Unexpected failure in main.");
  }
}
