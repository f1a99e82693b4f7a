#include "driver/dry_run.h"

#include <cstdio>
#include <string>

#include "base/debug_log.h"
#include "base/files.h"
#include "base/globals.h"
#include "driver/dry_run_report.h"
#include "driver/startup.h"
#include "driver/todo_processing.h"
#include "logswitch/log_request.h"
#include "tables/config_file.h"

namespace {

void ReportLogFileRow(const RowTable& toDoTable) {
  int row = ActingLogFileRow(toDoTable, toDoRowCount);
  if (row < 0) return;
  const std::string name(toDoTable[static_cast<std::size_t>(row)].params[1]);
  if (NamesLogInUse(name, debugFilePath)) {
    std::printf(" The logfile row names the debug file in use, '%s': it would stay.\n",
                name.c_str());
  } else {
    std::printf(" Would move the debug log to '%s'.\n", name.c_str());
  }
}

}  // namespace

int DryRun(int argc, char* argv[], int toDoIndex, int logLevel) {
  DebugLog console = ConsoleLog(stdout, logLevel);
  SetInstallPaths(argc > 0 ? argv[0] : nullptr);
  StartConsoleTrace(&console);
  RequireToDoArgument(argc, argv, toDoIndex);
  // The operations find the to-do path at [1], as in a run without options.
  argv += toDoIndex - 1;

  FileHandle toDoFile = Open2DoFile(&console, argv);
  Trace(&console, "\n I'm going to create ToDoTable.\n\n");
  RowTable toDoTable;
  ReadTable(&console, std::move(toDoFile), &toDoTable, 0);
  ReportLogFileRow(toDoTable);
  ScanResult scan;
  DryRunTally tally;
  if (toDoRowCount != 0) {
    scan = ScanToDoTable(&console, toDoTable);
    RunActions(&console, argv, toDoTable, &scan, Acting::kDryRun, &tally);
  }
  ReleaseRun(&console, &toDoTable, &scan);
  Trace(&console, " Outside main.\n");
  std::printf("%d of %d applications would start\n", tally.startable, tally.applications);
  bool passed = tally.startable == tally.applications && tally.unstorableLines == 0;
  return passed ? 0 : 3;
}
