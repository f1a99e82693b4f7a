#include "driver/dry_run.h"

#include <cstdio>
#include <string>

#include "base/console_text.h"
#include "base/file_error.h"
#include "base/globals.h"
#include "base/standard_output.h"
#include "driver/startup.h"
#include "logswitch/log_file.h"

DebugLog StartDryRun(const char* argv0, int logLevel) {
  SetInstallPaths(argv0);
  DebugLog console = ConsoleLog(stdout, logLevel, debugFilePath);
  StartConsoleTrace(&console);
  return console;
}

bool ReportDefaultLog(DebugLog* console) {
  const FileError refused = WouldOpenLogForRun(debugFilePath);
  if (!refused.failed()) return true;
  Trace(console, " Would not open the debug file '%s': %s; the run would go on untraced.\n",
        debugFilePath.c_str(), ErrorText(refused).c_str());
  ReportFileFailure("opening the debug log", debugFilePath, refused);
  return false;
}

int EndDryRun(DebugLog console, RowTable* toDoTable, ScanResult* scan, bool readWhole,
              const RunTally& tally) {
  ReleaseRun(&console, toDoTable, scan);
  Trace(&console, " Outside main.\n");
  const bool summed = ConsolePrint(stdout, "%d of %d applications would start\n", tally.started,
                                   tally.applications);
  // The report is the dry run's result: one that did not reach its reader is
  // no success, as for --help.
  bool shown =
      StandardOutputWritten(summed && !console.writeError().failed(), console.writeError());
  // The run would end at the first line of the block that cannot be stored.
  if (!shown || !readWhole || scan->unreadable || tally.unstorableLines > 0) return 1;
  return AllDone(tally) ? 0 : 3;
}
