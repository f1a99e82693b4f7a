#include "check/dry_run_report.h"

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "base/console_text.h"
#include "base/fatal.h"
#include "base/globals.h"
#include "base/zelkrun_home.h"
#include "launch/launch.h"
#include "maintenance/configure_block.h"
#include "maintenance/decod_config_file.h"
#include "maintenance/reconfig.h"
#include "tables/config_file.h"

namespace {

// The target the rebuild would replace, chosen as it chooses; ends as it ends
// when neither the given file nor the default one could be replaced.
std::string CheckRebuildTarget(DebugLog* console, const std::optional<std::string>& configFilePath,
                               const FileRoles& roles) {
  RebuildTarget target = ChooseRebuildTarget(configFilePath, roles, nullptr);
  if (Fatal fatal = ReportRebuildTarget(console, target); fatal.ends()) FatalExit(fatal.message);
  if (target.refused.has_value()) {
    ConsolePrint(stdout, " '%s' cannot be replaced: the rebuild would use '%s'.\n",
                 target.refused->c_str(), target.path.c_str());
  }
  return target.path;
}

}  // namespace

DryRunBlock ReadDryRunBlock(const char* toDoPath) {
  DryRunBlock block;
  block.error = ReadConfigureBlock(toDoPath, &block.lines, &block.configureLine);
  return block;
}

BlockLines LinesOfBlock(const DryRunBlock& block) {
  // The lines read run from the opening line to the closing one, or to the
  // file's last line.
  if (block.error.failed() || block.lines.empty()) return {};
  return {block.configureLine, block.configureLine + static_cast<int>(block.lines.size()) - 1};
}

void CheckConfigureBlock(DebugLog* console, const char* toDoPath, const DryRunBlock& read,
                         const std::optional<std::string>& configFilePath, const FileRoles& roles,
                         int* unstorableLines) {
  std::string target = CheckRebuildTarget(console, configFilePath, roles);
  if (read.error.failed()) FatalExit(ReportUnreadableToDo(console, toDoPath, read.error).message);
  if (read.lines.empty()) {
    ConsolePrint(stdout, " No configure block: the configuration file would stay as it is.\n");
    return;
  }
  const int configureLine = read.configureLine;
  std::span<const std::string> block = *FindConfigureBlock(read.lines);
  for (std::size_t i = 0; i < block.size(); ++i) {
    LineFault fault = ConfigLineFault(block[i]);
    if (fault == LineFault::kNone) continue;
    // Standard error as the rebuild tells it, which stops at the first.
    if (*unstorableLines == 0) {
      ReportUnstorableLine(toDoPath, configureLine + static_cast<int>(i) + 1, fault);
    }
    ++*unstorableLines;
    ConsolePrint(stdout, " Line %d of the configure block cannot be stored: %s.\n",
                 static_cast<int>(i) + 1, LineFaultText(fault).c_str());
  }
  if (*unstorableLines == 0) {
    ConsolePrint(stdout, " Would store the %d lines of the configure block in '%s'.\n",
                 static_cast<int>(block.size()), target.c_str());
  } else {
    ConsolePrint(stdout, " Would not rebuild '%s'.\n", target.c_str());
  }
}

LaunchPlan ReportLaunch(std::string_view appSpec, const RowTable& toDoTable,
                        const RowTable& configTable, const LaunchIndex& index) {
  LaunchPlan plan = PlanLaunch(appSpec, toDoTable, configTable, index);
  CheckStart(&plan);
  if (plan.stage == PlanStage::kWouldStart) {
    ConsolePrint(stdout, " Would start '%s' from directory '%s' with these parameters: '%s'.\n",
                 plan.applictn.c_str(), plan.directory.c_str(), plan.parameters.c_str());
  } else {
    ConsolePrint(stdout, " Would not start '%s': %s\n", std::string(appSpec).c_str(),
                 plan.whyNot.c_str());
  }
  return plan;
}

bool ReportDecodedCopy(const FileRoles& roles) {
  const std::string source = DefaultConfigPath();
  const std::string copy = DecodedCopyPath();
  // Read as the copy reads it, whole, so that a read error shows here too.
  std::vector<std::string> storedLines;
  if (FileError error = ReadStoredLines(source, &storedLines); error.failed()) {
    // Standard error as the copy tells it; the copy's trace is the run's own.
    ReportUnreadableSource(nullptr, source, error);
    ConsolePrint(stdout, " Would not write the decoded copy '%s': '%s': %s.\n", copy.c_str(),
                 source.c_str(), ErrorText(error).c_str());
    return false;
  }
  if (FileError error = CheckCopyTarget(copy, roles, nullptr); error.failed()) {
    ReportFileFailure("writing the decoded copy", copy, error);
    ReportHomeHint(copy, error);
    ConsolePrint(stdout, " Would not write the decoded copy '%s': %s.\n", copy.c_str(),
                 ErrorText(error).c_str());
    return false;
  }
  ConsolePrint(stdout, " Would write the decoded copy '%s' of '%s'.\n", copy.c_str(),
               source.c_str());
  return true;
}
