/*
 * Prints what each action of a run would do and counts the outcome in a tally that the caller owns
 * and turns into the exit status. For a configure block the target is settled first and the lines
 * are then tested one by one; for an application a launch plan is made and then probed for reasons
 * to fail. A missing rebuild target or an unreadable to-do file ends the process here, so the
 * caller does not get control back in those cases.
 */
#include "driver/dry_run_report.h"

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "base/console_text.h"
#include "base/fatal.h"
#include "base/globals.h"
#include "launch/launch.h"
#include "maintenance/configure_block.h"
#include "maintenance/decod_config_file.h"
#include "maintenance/reconfig.h"
#include "tables/config_file.h"

namespace {

// Why a line of the configure block cannot be stored, for the report.
std::string LineFaultText(LineFault fault) {
  // There is no default branch, so a compiler that checks switches can point out a new fault
  // without a text. The empty string for kNone is not printed, since the caller skips such lines.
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
std::string CheckRebuildTarget(DebugLog* console, const std::optional<std::string>& configFilePath,
                               const FileRoles& roles) {
  RebuildTarget target = ChooseRebuildTarget(configFilePath, roles, nullptr);
  if (Fatal fatal = ReportRebuildTarget(console, target); fatal.ends()) FatalExit(fatal.message);
  // Here refused holds the file that was passed over and path the one taken in its place; only
  // path goes back to the caller.
  if (target.refused.has_value()) {
    ConsolePrint(stdout, " '%s' cannot be replaced: the rebuild would use '%s'.\n",
                 target.refused->c_str(), target.path.c_str());
  }
  return target.path;
}

}  // namespace

// The target is checked before the block is read, so a run without a usable target ends even when
// the to-do file has no configure block.
void CheckConfigureBlock(DebugLog* console, const char* toDoPath,
                         const std::optional<std::string>& configFilePath, const FileRoles& roles,
                         DryRunTally* tally) {
  std::string target = CheckRebuildTarget(console, configFilePath, roles);
  std::vector<std::string> lines;
  if (FileError error = ReadConfigureBlock(toDoPath, &lines); error.failed()) {
    FatalExit(ReportUnreadableToDo(console, toDoPath, error).message);
  }
  if (lines.empty()) {
    ConsolePrint(stdout, " No configure block: the configuration file would stay as it is.\n");
    return;
  }
  // The span is a view and owns no strings, so lines must stay alive and unchanged while block is
  // in use.
  std::span<const std::string> block = *FindConfigureBlock(lines);
  for (std::size_t i = 0; i < block.size(); ++i) {
    LineFault fault = ConfigLineFault(block[i]);
    if (fault == LineFault::kNone) continue;
    // The loop goes on after a fault, so one dry run shows every line that needs attention.
    ++tally->unstorableLines;
    ConsolePrint(stdout, " Line %d of the configure block cannot be stored: %s.\n",
                 static_cast<int>(i) + 1, LineFaultText(fault).c_str());
  }
  // One bad line is enough to give up the whole rebuild; the good lines are not stored without it.
  if (tally->unstorableLines == 0) {
    ConsolePrint(stdout, " Would store the %d lines of the configure block in '%s'.\n",
                 static_cast<int>(block.size()), target.c_str());
  } else {
    ConsolePrint(stdout, " Would not rebuild '%s'.\n", target.c_str());
  }
}

void ReportLaunch(std::string_view appSpec, const RowTable& toDoTable, const RowTable& configTable,
                  const LaunchIndex& index, DryRunTally* tally) {
  LaunchPlan plan = PlanLaunch(appSpec, toDoTable, configTable, index);
  // Only a plan that is startable so far is probed. One that PlanLaunch turned down keeps the
  // reason it came with, which the probe would otherwise overwrite.
  if (plan.startable) plan.whyNot = WhyStartWouldFail(plan);
  // An empty whyNot means that the probe found nothing against the start, so startable now stands
  // for both checks.
  plan.startable = plan.startable && plan.whyNot.empty();
  // Counted for every request, while startable grows only for the good ones; the dry run passes
  // only when the two are equal.
  ++tally->applications;
  if (plan.startable) {
    ++tally->startable;
    ConsolePrint(stdout, " Would start '%s' from directory '%s' with these parameters: '%s'.\n",
                 plan.applictn.c_str(), plan.directory.c_str(), plan.parameters.c_str());
  } else {
    // A string_view need not end in a NUL, which %s relies on, so the request is copied into a
    // string first.
    ConsolePrint(stdout, " Would not start '%s': %s\n", std::string(appSpec).c_str(),
                 plan.whyNot.c_str());
  }
}

// Takes no tally, so this line has no influence on the exit status.
void ReportDecodedCopy() {
  ConsolePrint(stdout, " Would write the decoded copy '%s' of '%s'.\n", DecodedCopyPath().c_str(),
               DefaultConfigPath().c_str());
}
