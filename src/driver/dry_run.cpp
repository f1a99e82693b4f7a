#include "driver/dry_run.h"

#include <cstdio>
#include <optional>
#include <string>

#include "base/console_text.h"
#include "base/debug_log.h"
#include "base/file_error.h"
#include "base/file_roles.h"
#include "base/files.h"
#include "base/globals.h"
#include "driver/dry_run_report.h"
#include "driver/dry_run_warnings.h"
#include "driver/run_files.h"
#include "driver/startup.h"
#include "driver/todo_processing.h"
#include "logswitch/log_request.h"
#include "tables/config_file.h"

namespace {

void ReportLogFileRow(const RowTable& toDoTable, const FileRoles& roles) {
  int row = ActingLogFileRow(toDoTable, toDoRowCount);
  if (row < 0) return;
  const std::string name(toDoTable[static_cast<std::size_t>(row)].params[1]);
  if (NamesLogInUse(name, debugFilePath)) {
    ConsolePrint(stdout, " The logfile row names the debug file in use, '%s': it would stay.\n",
                 name.c_str());
  } else if (FileError error = CheckRole(roles, name, {FileRefusal::kDebugLogRole});
             error.failed()) {
    // As the run refuses it: on standard error, and the log stays.
    ReportFileFailure("opening the log file", name, error);
    ConsolePrint(stdout, " Would not move the debug log to '%s': %s.\n", name.c_str(),
                 ErrorText(error).c_str());
  } else {
    ConsolePrint(stdout, " Would move the debug log to '%s'.\n", name.c_str());
  }
}

}  // namespace

int DryRun(int argc, char* argv[], int toDoIndex, int logLevel) {
  DebugLog console = ConsoleLog(stdout, logLevel);
  SetInstallPaths(argc > 0 ? argv[0] : nullptr);
  StartConsoleTrace(&console);
  RequireToDoArgument(argc, argv, toDoIndex);
  if (console.logLevel > 1) DumpArguments(&console, argc, argv, toDoIndex);
  // The operations find the to-do path at [1], as in a run without options.
  argv += toDoIndex - 1;

  FileHandle toDoFile = Open2DoFile(&console, argv);
  Trace(&console, "\n I'm going to create ToDoTable.\n\n");
  RowTable toDoTable;
  const bool readWhole =
      ReadTable(&console, std::move(toDoFile), &toDoTable, 0, "reading the to-do file", argv[1]);
  if (console.logLevel > 1) DumpToDoTable(&console, toDoTable);
  ReportLogFileRow(toDoTable,
                   RunFileRoles(argv[1], toDoTable, std::nullopt, LogInUsePath(console)));
  ScanResult scan;
  DryRunTally tally;
  if (toDoRowCount != 0 && readWhole) {
    scan = ScanToDoTable(&console, toDoTable);
    if (!scan.unreadable) WarnOfToDoRows(argv[1], scan.configTable);
    RunActions(&console, argv, toDoTable, &scan, Acting::kDryRun, &tally);
  }
  ReleaseRun(&console, &toDoTable, &scan);
  Trace(&console, " Outside main.\n");
  ConsolePrint(stdout, "%d of %d applications would start\n", tally.startable, tally.applications);
  // The report is the dry run's result: one that did not reach its reader is
  // no success, as for --help.
  bool shown = std::fflush(stdout) == 0 && !std::ferror(stdout) && !console.writeError.failed();
  if (!shown || !readWhole || scan.unreadable) return 1;
  bool passed = tally.startable == tally.applications && tally.unstorableLines == 0;
  return passed ? 0 : 3;
}
