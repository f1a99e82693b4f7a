#include "driver/run.h"

#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "base/console_text.h"
#include "base/debug_log.h"
#include "base/fatal.h"
#include "base/file_error.h"
#include "base/file_system.h"
#include "base/globals.h"
#include "base/standard_output.h"
#include "check/check_config.h"
#include "driver/config_in_use.h"
#include "driver/dry_run.h"
#include "driver/nothing_asked.h"
#include "driver/options.h"
#include "driver/run_files.h"
#include "driver/show_config.h"
#include "driver/startup.h"
#include "driver/todo_processing.h"
#include "logswitch/log_file.h"
#include "logswitch/log_request.h"
#include "logswitch/log_switch_report.h"
#include "logswitch/new_log_file.h"
#include "maintenance/decod_config_file.h"
#include "tables/config_file.h"

namespace {

// The end of the run: the tables and strings released, the log closed. The
// status is 1 when a file could not be read whole, so that nothing was done;
// -1 when any write to the log failed, not only the last one, which standard
// error then tells; 3 when a request was not done.
int EndRun(DebugLog log, RowTable* toDoTable, ScanResult* scan, bool readWhole,
           const RunTally& tally) {
  ReleaseRun(&log, toDoTable, scan);
  if (!readWhole || scan->unreadable) return 1;
  const int status = AllDone(tally) ? 0 : 3;
  if (!Tracing(&log)) return status;
  Trace(&log, " Outside main.\n");
  const std::string logPath = log.path();
  FileError closed = CloseLog(&log);
  if (!closed.failed()) return status;
  ReportFileFailure("closing the debug log", logPath, closed);
  return -1;
}

// --help, --version and a usage error: answered before anything of a run,
// so that no log is opened.
int AnswerOption(const Options& options) {
  if (options.action == OptionAction::kUsageError) {
    ConsoleWrite(stderr, options.usageError);
    return 2;
  }
  std::string text = options.action == OptionAction::kHelp ? HelpText() : VersionText();
  // An answer that did not reach its reader is no success.
  return StandardOutputWritten(ConsoleWrite(stdout, text)) ? 0 : 1;
}

// The one run over the to-do file, for real or dry: every check is made the
// same way, and acting only decides whether its answer is acted on or told.
int RunToDoFile(int argc, char* argv[], int toDoIndex, int logLevel, Acting acting) {
  const bool forReal = acting == Acting::kForReal;
  const char* argv0 = argc > 0 ? argv[0] : nullptr;
  // A command line without a to-do file opens no file and prints nothing
  // but the usage: the last run's log stays as it was.
  const std::string toDoPath = RequireToDoArgument(argc, argv, toDoIndex);
  DebugLog log = forReal ? StartUp(argv0, logLevel, toDoPath) : StartDryRun(argv0, logLevel);
  // A run without its log is a request not done: no one can trace it.
  const bool logNotOpened = forReal ? !Tracing(&log) : !ReportDefaultLog(&log);
  // The arguments are shown as given; the rest of the run takes the path.
  if (log.logLevel() > 1) DumpArguments(&log, argc, argv, toDoIndex);

  FileHandle toDoFile = Open2DoFile(&log, toDoPath);
  Trace(&log, "\n I'm going to create ToDoTable.\n\n");
  RowTable toDoTable;
  const bool readWhole = ReadTable(&log, std::move(toDoFile), &toDoTable, LineCoding::kPlain,
                                   "reading the to-do file", toDoPath);
  // A log that is not open is still the default log, which may be the live
  // log of another run.
  RunPaths paths = InstallFiles(toDoPath, log.path());
  const FileRoles roles = RunFileRoles(paths, toDoTable, std::nullopt);
  // A dry run makes no default log; what the run would do with it is told
  // as if it stood there.
  const std::optional<std::string> logToCome = forReal ? std::nullopt : LogToCome(debugFilePath);
  const std::optional<LogSwitchRequest> logSwitch =
      CheckLogSwitch(toDoTable, toDoRowCount, roles, debugFilePath, logToCome);
  RunTally tally;
  tally.logNotOpened = logNotOpened;
  if (forReal) {
    SwitchedLog switched = NewLogFile(std::move(log), logSwitch, roles);
    log = std::move(switched.log);
    tally.logNotMoved = switched.notMade;
  }
  paths.debugLog = log.path();
  if (log.logLevel() > 1) DumpToDoTable(&log, toDoTable);
  if (!forReal) tally.logNotMoved = !ReportLogSwitch(logSwitch);
  ScanResult scan;
  if (toDoRowCount != 0 && readWhole) {
    scan = ScanToDoTable(&log, toDoTable, toDoPath, logToCome);
    RunActions(&log, toDoPath, paths, toDoTable, &scan, acting, &tally);
  }
  // After the warnings, which say why.
  if (readWhole && AsksForNothing(toDoTable)) {
    tally.nothingAsked = true;
    ReportNothingAsked(toDoPath);
  }
  if (!forReal) return EndDryRun(std::move(log), &toDoTable, &scan, readWhole, tally);
  return EndRun(std::move(log), &toDoTable, &scan, readWhole, tally);
}

int Run(int argc, char* argv[]) {
  Options options = ParseOptions(argc, argv);
  if (options.action == OptionAction::kShowConfig) {
    const char* configPath = options.toDoIndex < argc ? argv[options.toDoIndex] : nullptr;
    return ShowConfig(argc > 0 ? argv[0] : nullptr, configPath);
  }
  if (options.action == OptionAction::kCheckConfig) {
    const char* configPath = options.toDoIndex < argc ? argv[options.toDoIndex] : nullptr;
    const ConfigInUse config = ReadConfigInUse(argc > 0 ? argv[0] : nullptr, configPath);
    return config.read ? CheckConfig(config.path, config.bytes) : 1;
  }
  if (options.action != OptionAction::kRun) return AnswerOption(options);
  return RunToDoFile(argc, argv, options.toDoIndex, options.verbose ? 2 : 1,
                     options.dryRun ? Acting::kDryRun : Acting::kForReal);
}

}  // namespace

int RunZelkrun(int argc, char* argv[]) {
  ResetRunValues();
  try {
    return Run(argc, argv);
  } catch (const OutOfMemory& failure) {
    // A buffer of the run's own, named by its message.
    FatalExit(failure.message);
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
