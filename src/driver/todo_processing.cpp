#include "driver/todo_processing.h"

#include <cerrno>

#include "base/fatal.h"
#include "base/file_error.h"
#include "base/file_system.h"
#include "base/globals.h"
#include "base/stream_text.h"
#include "base/text_encoding.h"
#include "check/block_findings.h"
#include "check/dry_run_report.h"
#include "check/todo_warnings.h"
#include "driver/plain_config_notice.h"
#include "driver/run_files.h"
#include "launch/launch.h"
#include "maintenance/decod_config_file.h"
#include "maintenance/reconfig.h"
#include "tables/config_file.h"
#include "tables/todo_rows.h"

namespace {

bool HoldsConfigureRow(const RowTable& toDoTable) {
  for (std::int32_t i : toDoTable.keywordRows) {
    if (IsRowOfKind(toDoTable[static_cast<std::size_t>(i)], kConfigureKeyword)) return true;
  }
  return false;
}

// Tells why the configuration cannot be opened. A first setup that brings
// its configure block together with start rows ends here, before the block is
// stored: the user learns to run it once without them.
void ReportUnopenedConfig(const OpenedConfig& config, const RowTable& toDoTable,
                          const std::string& toDoPath) {
  std::string reason = ErrorText(config.error);
  if (config.error.code == ENOENT && HoldsConfigureRow(toDoTable)) {
    reason += std::string(" (the configure block of '") + toDoPath +
              "' is stored only after its start rows: run it once without them)";
  }
  ReportFailure("reading the configuration file", config.path, reason);
}

// A dry run's configuration file that is the default log the run would have
// made by then: the run reads its own trace, which holds no row of a
// configuration, so the dry run takes a table of none.
void TakeLogToComeAsConfig(DebugLog* log, ScanResult* scan, const std::string& path) {
  Trace(log, "\n The config file '%s' is the debug file that the run would make: no rows.\n\n",
        path.c_str());
  scan->configFilePath = path;
  scan->configTable = RowTable();
  configRowCount = 0;
}

// False when the configuration could not be read whole.
bool ReadConfiguration(DebugLog* log, ScanResult* scan, const RowTable& toDoTable,
                       const std::string& toDoPath, const std::optional<std::string>& logToCome) {
  const std::string path = scan->configFilePath.value_or(DefaultConfigPath());
  if (logToCome.has_value() && LeadsToFileToCome(path, *logToCome)) {
    TakeLogToComeAsConfig(log, scan, path);
    return true;
  }
  OpenedConfig config = OpenConfigFile(log, &scan->configFilePath);
  if (config.fatal.ends()) {
    ReportUnopenedConfig(config, toDoTable, toDoPath);
    FatalExit(config.fatal.message);
  }
  if (!ReadTable(log, std::move(config.file), &scan->configTable, LineCoding::kScrambled,
                 "reading the configuration file", *scan->configFilePath)) {
    return false;
  }
  TellPlainTextConfig(scan->configTable, *scan->configFilePath, &scan->plainTextTold);
  if (log->logLevel() > 1) {
    DumpTable(log, scan->configTable,
              " After CreateConfigTable, configTable[%d]->params[%d] = '%s'\n");
  }
  return true;
}

void SetConfigFilePath(DebugLog* log, const TableRow& row, ScanResult* scan) {
  // params[0] is the keyword, so a path needs a second parameter. A row without one leaves an
  // earlier path in force.
  if (row.paramCount < 2) {
    Trace(log, "\n Config File row without a path ignored.\n\n");
    return;
  }
  std::string path = AllocString(row.params[1].size() + 1,
                                 "Insufficient memory available for configFilePath in Main.");
  path.assign(row.params[1]);
  scan->configFilePath = std::move(path);
  Trace(log, "\n Config File = '%s'\n\n", scan->configFilePath->c_str());
}

// The reason for a request that was not started, with the to-do line of the
// value that a batch program was not handed.
std::string NotStartedReason(const LaunchPlan& plan, const RowTable& toDoTable) {
  if (plan.fault != LaunchFault::kBatchParameter) return plan.faultReason;
  if (plan.requestRow >= toDoTable.size()) {
    return plan.faultReason + " (its request row in the to-do file)";
  }
  const int line = toDoTable[plan.requestRow].line;
  return plan.faultReason + " (line " + std::to_string(line) + " of the to-do file)";
}

// The line on standard error for a request that was not started: what was
// asked, the file at fault and why.
void ReportNotStarted(const LaunchPlan& plan, const std::string& toDoPath,
                      const RowTable& toDoTable, const ScanResult& scan) {
  std::string doing = "starting '" + plan.kind + "'";
  if (!plan.variant.empty()) doing += " (variant '" + plan.variant + "')";
  std::string path;
  switch (plan.fault) {
    case LaunchFault::kNoRequestRow:
      path = toDoPath;
      break;
    case LaunchFault::kKindNotDefined:
    case LaunchFault::kVariantNotDefined:
      path = scan.configFilePath.value_or("");
      break;
    case LaunchFault::kDirectory:
      path = plan.directory;
      break;
    case LaunchFault::kInterpreter:
      path = plan.interpreter;
      break;
    case LaunchFault::kProgram:
    case LaunchFault::kBatchParameter:
    case LaunchFault::kNone:
      path = plan.applictn;
      break;
  }
  ReportFailure(doing, path, NotStartedReason(plan, toDoTable));
}

void LaunchApplications(DebugLog* log, const std::string& toDoPath, const RowTable& toDoTable,
                        std::size_t listRow, const ScanResult& scan, Acting acting,
                        RunTally* tally) {
  Trace(log, "\n We want to start some applications:\n");
  // A start row as the last row has no application-list row below it.
  if (listRow < toDoTable.size()) {
    // Every request of the list looks its rows up in the same two tables.
    const LaunchIndex index =
        IndexLaunchRows(toDoTable, static_cast<int>(listRow) + 1, scan.configTable);
    for (std::string_view appSpec : toDoTable[listRow].params) {
      Trace(log, "\n We want to start '%s'.\n\n", std::string(appSpec).c_str());
      LaunchPlan plan = acting == Acting::kForReal
                            ? Launch(log, appSpec, toDoTable, scan.configTable, index)
                            : ReportLaunch(appSpec, toDoTable, scan.configTable, index);
      ++tally->applications;
      if (plan.stage ==
          (acting == Acting::kForReal ? PlanStage::kStarted : PlanStage::kWouldStart)) {
        ++tally->started;
      } else {
        ReportNotStarted(plan, toDoPath, toDoTable, scan);
      }
    }
  }
  std::fflush(nullptr);
}

}  // namespace

FileHandle Open2DoFile(DebugLog* log, const std::string& toDoPath) {
  Trace(log, " Inside Open2DoFile.\n");
  FileResult<FileHandle> file = OpenAsUtf8Text(toDoPath);
  if (!file.value) {
    const bool opened = file.error.refusal == FileRefusal::kNotUtf16;
    ReportFileFailure(opened ? "reading the to-do file" : "opening the to-do file", toDoPath,
                      file.error);
    FatalExit(" Cannot open file in Open2DoFile.");
  }
  Trace(log, " Outside Open2DoFile.\n");
  return std::move(file.value);
}

bool ReadTable(DebugLog* log, FileHandle source, RowTable* table, LineCoding coding,
               const char* doing, const std::string& path) {
  TableRead read = CreateTable(log, std::move(source), table, coding);
  if (read.readError.failed()) {
    // Rows cut short by a read error would pass for the whole file.
    Trace(log, "\n Unable to read '%s' to its end.\n", path.c_str());
    ReportFileFailure(doing, path, read.readError);
    return false;
  }
  if (!read.rewindFailed) return true;
  // What could not be read a second time was not read whole: the rest of the
  // run is not traced, and the requester learns how to have it read.
  StopTracing(log);
  ReportFileFailure(doing, path, Refused(FileRefusal::kNotRewindable));
  return false;
}

void DumpArguments(DebugLog* log, int argc, char* argv[], int toDoIndex) {
  int shown = toDoIndex + 1 > 3 ? toDoIndex + 1 : 3;
  for (int i = 0; i < shown; ++i) {
    Trace(log, " argv[%d] = '%s'\n", i, i < argc && argv[i] != nullptr ? argv[i] : "(null)");
  }
}

void DumpToDoTable(DebugLog* log, const RowTable& toDoTable) {
  DumpTable(log, toDoTable, " After CreateToDoTable, toDoTable[%d]->params[%d] = '%s'\n");
}

void DumpTable(DebugLog* log, const RowTable& table, const char* lineFormat) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    Trace(log, "\n");
    for (std::size_t j = 0; j < table[i].params.size(); ++j) {
      // lineFormat must take two ints and a string, in that order. The copy supplies the closing
      // NUL that %s needs.
      Trace(log, lineFormat, static_cast<int>(i), static_cast<int>(j),
            std::string(table[i].params[j]).c_str());
    }
  }
}

bool AllDone(const RunTally& tally) {
  return tally.started == tally.applications && !tally.copyNotWritten && !tally.logNotMoved &&
         !tally.nothingAsked && !tally.logNotOpened;
}

ScanResult ScanToDoTable(DebugLog* log, const RowTable& toDoTable, const std::string& toDoPath,
                         const std::optional<std::string>& logToCome) {
  ScanResult scan;
  // Only a row that begins with a keyword can be one of these.
  for (std::int32_t i : toDoTable.keywordRows) {
    const TableRow& row = toDoTable[static_cast<std::size_t>(i)];
    if (IsRowOfKind(row, kStartKeyword)) {
      scan.startIndex = static_cast<std::size_t>(i) + 1;
      // A later start row would open a pipe or FIFO again, and wait on it.
      if (!ReadConfiguration(log, &scan, toDoTable, toDoPath, logToCome)) {
        scan.unreadable = true;
        break;
      }
    } else if (IsRowOfKind(row, kConfigFileKeyword)) {
      SetConfigFilePath(log, row, &scan);
    } else if (IsRowOfKind(row, kVersionKeyword)) {
      scan.versionWanted = true;
    } else if (IsRowOfKind(row, kDecodeKeyword)) {
      scan.decodeWanted = true;
    } else if (IsRowOfKind(row, kConfigureKeyword)) {
      scan.configureWanted = true;
    }
  }
  return scan;
}

void RunActions(DebugLog* log, const std::string& toDoPath, const RunPaths& paths,
                const RowTable& toDoTable, ScanResult* scan, Acting acting, RunTally* tally) {
  const bool forReal = acting == Acting::kForReal;
  if (scan->unreadable) return;
  // The block is read once, as the rebuild reads it, by the run and the dry
  // run alike: the warnings leave its lines alone, its checks take them and
  // the rebuild stores them.
  ConfigureBlockRead block;
  if (scan->configureWanted) block = ReadBlockOfToDo(toDoPath);
  // Where the file cannot be read again, the rebuild says so, and no warning
  // could leave the block's lines alone.
  if (!block.error.failed()) {
    WarnOfToDoRows(toDoPath.c_str(), toDoTable, LinesOfBlock(block), scan->configTable);
  }
  if (scan->startIndex) {
    LaunchApplications(log, toDoPath, toDoTable, *scan->startIndex, *scan, acting, tally);
  }
  // The files the copy and the rebuild may not write; the launches change none of them.
  FileRoles roles;
  if (scan->decodeWanted || scan->configureWanted) {
    roles = RunFileRoles(paths, toDoTable, scan->configFilePath);
  }
  if (scan->decodeWanted) {
    Trace(log, "\n We want to make a copy of the configuration file, decrypted.\n\n");
    const bool written = forReal ? DecodConfigFile(log, roles) : ReportDecodedCopy(roles);
    tally->copyNotWritten = !written;
  }
  if (scan->configureWanted) {
    Trace(log, "\n We want to rebuild the ZELK config file.\n\n");
    WarnOfConfigureBlock(toDoPath.c_str(), block);
    if (forReal) {
      if (Fatal fatal = Reconfig(log, scan->configFilePath, roles, toDoPath, &block);
          fatal.ends()) {
        FatalExit(fatal.message);
      }
    } else {
      CheckConfigureBlock(log, toDoPath.c_str(), block, scan->configFilePath, roles,
                          &tally->unstorableLines);
    }
  }
  if (scan->versionWanted) {
    Trace(log, "\n We want to see the Version of the Zelkrun application:\n");
    Trace(log, " %s\n\n", kVersionText);
  }
}

// Both releases are traced, so the log must still be usable here. The globals are emptied too, so
// another run in the same process has to set its paths again.
void ReleaseRun(DebugLog* log, RowTable* toDoTable, ScanResult* scan) {
  FreeTableMemory(log, toDoTable, toDoRowCount);
  Trace(log, "\n The memory allocated in toDoTable is now free.\n\n");
  FreeTableMemory(log, &scan->configTable, configRowCount);
  Trace(log, "\n The memory allocated in configTable is now free.\n\n");
  debugFilePath.clear();
  scan->configFilePath.reset();
  ZELKPATH.clear();
}
