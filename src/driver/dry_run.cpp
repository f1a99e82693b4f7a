#include "driver/dry_run.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/debug_log.h"
#include "base/fatal.h"
#include "base/file_failure.h"
#include "base/files.h"
#include "base/globals.h"
#include "driver/startup.h"
#include "driver/todo_processing.h"
#include "launch/launch.h"
#include "logswitch/log_request.h"
#include "maintenance/configure_block.h"
#include "maintenance/reconfig.h"
#include "tables/config_file.h"

namespace {

// What the checks found, for the summary and the exit status.
struct DryRunTally {
  int applications = 0;
  int startable = 0;
  int unstorableLines = 0;
};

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

void PlanApplications(std::FILE* log, const RowTable& toDoTable, const ScanResult& scan,
                      DryRunTally* tally) {
  Trace(log, "\n We want to start some applications:\n");
  if (static_cast<std::size_t>(scan.startIndex) >= toDoTable.size()) return;
  for (std::string_view appSpec : toDoTable[static_cast<std::size_t>(scan.startIndex)].params) {
    Trace(log, "\n We want to start '%s'.\n\n", std::string(appSpec).c_str());
    LaunchPlan plan = PlanLaunch(appSpec, scan.startIndex + 1, toDoTable, scan.configTable);
    if (plan.startable) plan.whyNot = WhyStartWouldFail(plan);
    plan.startable = plan.startable && plan.whyNot.empty();
    ++tally->applications;
    if (plan.startable) {
      ++tally->startable;
      std::printf(" Would start '%s' from directory '%s' with these parameters: '%s'.\n",
                  plan.applictn.c_str(), plan.directory.c_str(), plan.parameters.c_str());
    } else {
      std::printf(" Would not start '%s': %s\n", std::string(appSpec).c_str(), plan.whyNot.c_str());
    }
  }
}

// Why a line of the configure block cannot be stored, for the report.
std::string LineFaultText(LineFault fault) {
  switch (fault) {
    case LineFault::kTooLong:
      return "it is longer than " + std::to_string(LINE_MAX_CHARS) + " characters";
    case LineFault::kHoldsNul:
      return "it holds a NUL byte, at which the reading of a stored line ends";
    case LineFault::kScrambledBreaks:
      return "a character of it cannot be stored scrambled";
    case LineFault::kNone:
      break;
  }
  return "";
}

// The target the rebuild would replace, chosen as it chooses; ends as it ends
// when neither the given file nor the default one could be replaced.
std::string CheckRebuildTarget(const std::optional<std::string>& configFilePath) {
  RebuildTarget target = ChooseRebuildTarget(configFilePath, nullptr);
  ReportRebuildTarget(stdout, target);
  if (target.refused.has_value()) {
    std::printf(" '%s' cannot be replaced: the rebuild would use '%s'.\n",
                target.refused->c_str(), target.path.c_str());
  }
  return target.path;
}

// The configure block as the rebuild would take it, line by line.
void CheckConfigureBlock(const char* toDoPath, const std::optional<std::string>& configFilePath,
                         DryRunTally* tally) {
  std::string target = CheckRebuildTarget(configFilePath);
  std::vector<std::string> lines;
  if (!ReadConfigureBlock(toDoPath, &lines)) EndForUnreadableToDo(stdout, toDoPath, errno);
  if (lines.empty()) {
    std::printf(" No configure block: the configuration file would stay as it is.\n");
    return;
  }
  std::span<const std::string> block = *FindConfigureBlock(lines);
  for (std::size_t i = 0; i < block.size(); ++i) {
    LineFault fault = ConfigLineFault(block[i]);
    if (fault == LineFault::kNone) continue;
    ++tally->unstorableLines;
    std::printf(" Line %d of the configure block cannot be stored: %s.\n", static_cast<int>(i) + 1,
                LineFaultText(fault).c_str());
  }
  if (tally->unstorableLines == 0) {
    std::printf(" Would store the %d lines of the configure block in '%s'.\n",
                static_cast<int>(block.size()), target.c_str());
  } else {
    std::printf(" Would not rebuild '%s'.\n", target.c_str());
  }
}

void PlanActions(std::FILE* log, const char* toDoPath, const RowTable& toDoTable,
                 const ScanResult& scan, DryRunTally* tally) {
  if (scan.startIndex != 0) PlanApplications(log, toDoTable, scan, tally);
  if (scan.decodeWanted) {
    Trace(log, "\n We want to make a copy of the configuration file, decrypted.\n\n");
    std::printf(" Would write the decoded copy '%s%s' of '%s'.\n", ZELKPATH.c_str(),
                kDecodedConfigFileName, DefaultConfigPath().c_str());
  }
  if (scan.configureWanted) {
    Trace(log, "\n We want to rebuild the ZELK config file.\n\n");
    CheckConfigureBlock(toDoPath, scan.configFilePath, tally);
  }
  if (scan.versionWanted) {
    Trace(log, "\n We want to see the Version of the Zelkrun application:\n");
    Trace(log, " %s\n\n", kVersionText);
  }
}

}  // namespace

int DryRun(int argc, char* argv[], int toDoIndex) {
  std::FILE* console = stdout;
  SetInstallPaths(argc > 0 ? argv[0] : nullptr);
  StartConsoleTrace(console);
  if (argc <= toDoIndex) PrintUsage(argc > 0 && argv[0] != nullptr ? argv[0] : "zelkrun");
  // The operations find the to-do path at [1], as in a run without options.
  argv += toDoIndex - 1;

  FileHandle toDoFile = Open2DoFile(console, argv);
  Trace(console, "\n I'm going to create ToDoTable.\n\n");
  RowTable toDoTable;
  CreateTable(console, std::move(toDoFile), &toDoTable, 0);
  ReportLogFileRow(toDoTable);
  ScanResult scan;
  DryRunTally tally;
  if (toDoRowCount != 0) {
    scan = ScanToDoTable(console, toDoTable);
    PlanActions(console, argv[1], toDoTable, scan, &tally);
  }
  ReleaseRun(console, &toDoTable, &scan);
  Trace(console, " Outside main.\n");
  std::printf("%d of %d applications would start\n", tally.startable, tally.applications);
  bool passed = tally.startable == tally.applications && tally.unstorableLines == 0;
  return passed ? 0 : 3;
}
