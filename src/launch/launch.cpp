#include "launch/launch.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/debug_log.h"
#include "base/fatal.h"
#include "base/file_system.h"
#include "base/globals.h"
#include "launch/batch_parameters.h"
#include "launch/failure_reason.h"
#include "launch/parameters.h"
#include "launch/row_selection.h"
#include "launch/shell.h"

namespace {

constexpr const char* kNoRequestRow = "No request row in the to-do file.";
constexpr const char* kNotInConfig = "Application not found in config file.";

// The three rows one request needs; null where the search found nothing.
struct LaunchRows {
  // These point into the tables' own rows, so they hold only while the tables live and keep their
  // rows in place.
  const TableRow* request = nullptr;
  const TableRow* definition = nullptr;
  const TableRow* application = nullptr;
};

// The requests of the application-list row, the row above first, where
// there is one: what the launches of one run ask for.
std::vector<AppRequest> ListedRequests(std::span<const TableRow> rows, std::size_t first) {
  std::vector<AppRequest> wanted;
  // The list row is the one above first, so 0 leaves none. A first equal to rows.size() is still
  // accepted: with 5 rows, first 5 reads row 4, while 6 gives no requests.
  if (first == 0 || first > rows.size()) return wanted;
  for (std::string_view appSpec : rows[first - 1].params) {
    if (std::optional<AppRequest> listed = ParseAppSpec(appSpec)) wanted.push_back(*listed);
  }
  return wanted;
}

std::size_t FirstRequestRow(const LaunchIndex& index) {
  // Zero and negative numbers both become 0, a search from the top row. Cast directly, a negative
  // number would turn into a huge index and the scan would see no row.
  return index.firstRequestRow > 0 ? static_cast<std::size_t>(index.firstRequestRow) : 0;
}

const TableRow* RequestRow(const std::optional<AppRequest>& request, const RowTable& toDoTable,
                           const LaunchIndex& index) {
  // A request without a word takes the same way out as one without a row: FillPlan sees null and
  // reports the missing request row.
  if (!request) return nullptr;
  std::span<const TableRow> rows(toDoTable.rows);
  // A request that is not on the application-list row has a search of its own.
  std::optional<std::size_t> found = IndexCovers(index.requests, *request)
                                         ? IndexedRequestRow(index.requests, *request)
                                         : FindRequestRow(rows, FirstRequestRow(index), *request);
  return found ? &rows[*found] : nullptr;
}

// Needs rows->request to be set already. The application pointer is set only after the definition
// pointer, so a caller that finds application non-null may use both.
void FindConfigRows(std::string_view kind_app, const RowTable& configTable,
                    const ConfigIndex& index, LaunchRows* rows) {
  std::span<const TableRow> config(configTable.rows);
  std::optional<std::size_t> definition = IndexedDefinitionRow(index, kind_app);
  if (!definition) return;
  rows->definition = &config[*definition];
  // The variant comes from field 1 of the request row, not from the request's second word. A bare
  // "video" whose first request row is "video", "fast" therefore gets the application row of
  // "fast".
  std::optional<std::size_t> application =
      IndexedApplicationRow(index, *definition, Field(*rows->request, 1));
  if (application) rows->application = &config[*application];
}

// The plan's strings with the room the launch line has always had.
LaunchPlan EmptyPlan() {
  // The other members keep their defaults, so a plan counts as not startable until FillPlan
  // reaches its last line.
  LaunchPlan plan;
  plan.applictn = AllocString(LINE_MAX_CHARS + 1,
                              "Insufficient memory available for variable applictn in Launch.");
  plan.parameters = AllocString(LINE_MAX_CHARS + 1,
                                "Insufficient memory available for variable parameters in Launch.");
  return plan;
}

// Fills *plan for appSpec. When nothing can be started, *named is the name
// the log line quotes: the kind without a request row or a Definition row,
// else the variant.
void FillPlan(std::string_view appSpec, const RowTable& toDoTable, const RowTable& configTable,
              const LaunchIndex& index, LaunchPlan* plan, std::string* named) {
  std::optional<AppRequest> request = ParseAppSpec(appSpec);
  plan->kind = request ? request->kind_app : std::string_view{};
  plan->variant = request ? request->spec_app.value_or(std::string_view{}) : std::string_view{};
  LaunchRows rows;
  rows.request = RequestRow(request, toDoTable, index);
  if (rows.request == nullptr) {
    named->assign(plan->kind);
    plan->whyNot = kNoRequestRow;
    plan->fault = LaunchFault::kNoRequestRow;
    plan->faultReason = TrimmedReason(kNoRequestRow);
    return;
  }
  plan->variant = Field(*rows.request, 1);
  plan->requestRow = static_cast<std::size_t>(rows.request - toDoTable.rows.data());
  FindConfigRows(request->kind_app, configTable, index.config, &rows);
  if (rows.application == nullptr) {
    // The line names what the configuration lacks: the kind when it has no
    // Definition row of it, else the variant.
    named->assign(rows.definition == nullptr ? plan->kind : plan->variant);
    plan->whyNot = kNotInConfig;
    plan->fault =
        rows.definition == nullptr ? LaunchFault::kKindNotDefined : LaunchFault::kVariantNotDefined;
    plan->faultReason = rows.definition == nullptr
                            ? "No Definition row of the kind '" + plan->kind + "'"
                            : "No application row of the variant '" + plan->variant + "'";
    return;
  }
  plan->applictn.assign(Field(*rows.application, 2));
  AssembleParameters(*rows.request, *rows.definition, *rows.application, &plan->parameters);
  plan->directory = ZELKPATH;
  plan->stage = PlanStage::kRowsFound;
}

// The line that says why the start of applictn failed, for the log and the
// dry run alike.
std::string UnableToLaunch(const std::string& applictn, std::string_view reason) {
  return "Unable to launch '" + applictn + "': " + std::string(reason) + ".";
}

// Marks plan as not started for the shell's result. A working directory that
// is no folder is the one at fault, whatever words the shell found; the
// reason says which file it is about when that is not the program.
void NotStarted(LaunchPlan* plan, const ShellResult& result) {
  const std::string reason(TrimmedReason(result.reason));
  plan->stage = PlanStage::kNotStartable;
  plan->faultReason = reason;
  plan->fault = LaunchFault::kProgram;
  if (result.fault == StartFault::kDirectory ||
      (!plan->directory.empty() && !IsDirectory(plan->directory))) {
    plan->fault = LaunchFault::kDirectory;
    plan->whyNot =
        UnableToLaunch(plan->applictn, "the working folder '" + plan->directory + "': " + reason);
    plan->faultReason += " (the working folder)";
  } else if (result.fault == StartFault::kInterpreter) {
    plan->fault = LaunchFault::kInterpreter;
    plan->interpreter = result.faultPath;
    plan->whyNot =
        UnableToLaunch(plan->applictn, "its interpreter '" + result.faultPath + "': " + reason);
    plan->faultReason += " (the interpreter that '" + plan->applictn + "' names)";
  } else {
    plan->whyNot = UnableToLaunch(plan->applictn, reason);
  }
}

// Makes plan unstartable when its program is a batch program and its
// parameters hold a character that the command interpreter would obey: a
// to-do value is never run as a command.
void RefuseBatchParameters(LaunchPlan* plan) {
  std::optional<char> obeyed = CharacterBatchWouldObey(plan->parameters);
  if (!obeyed || !OpensBatchProgram(plan->applictn, plan->directory)) return;
  plan->stage = PlanStage::kNotStartable;
  plan->fault = LaunchFault::kBatchParameter;
  plan->obeyedCharacter = *obeyed;
  plan->faultReason = "a batch program is not handed the character " +
                      CharacterName(*obeyed) +
                      ", which its command interpreter would obey";
  plan->whyNot = UnableToLaunch(plan->applictn, plan->faultReason);
}

void StartApplication(DebugLog* log, LaunchPlan* plan) {
  Trace(log, "\n I am going to launch: '%s' from directory '%s' with these parameters: '%s'.\n\n",
        plan->applictn.c_str(), plan->directory.c_str(), plan->parameters.c_str());
  ShellResult result = ShellOpen(plan->applictn, plan->parameters, plan->directory);
  if (result.started) {
    plan->stage = PlanStage::kStarted;
  } else {
    NotStarted(plan, result);
    Trace(log, "\n %s\n\n", plan->whyNot.c_str());
  }
}

}  // namespace

LaunchIndex IndexLaunchRows(const RowTable& toDoTable, int firstRequestRow,
                            const RowTable& configTable) {
  LaunchIndex index;
  index.firstRequestRow = firstRequestRow;
  std::span<const TableRow> rows(toDoTable.rows);
  // One converted value serves both uses: the list row is taken from just above it and the scan
  // for request rows begins at it.
  std::size_t first = FirstRequestRow(index);
  index.requests = IndexRequestRows(rows, first, ListedRequests(rows, first));
  index.config = IndexConfigRows(configTable.rows);
  return index;
}

LaunchPlan PlanLaunch(std::string_view appSpec, const RowTable& toDoTable,
                      const RowTable& configTable, const LaunchIndex& index) {
  LaunchPlan plan = EmptyPlan();
  // Filled by FillPlan but not passed on: the name matters only for the log line that Launch
  // writes.
  std::string named;
  FillPlan(appSpec, toDoTable, configTable, index, &plan, &named);
  return plan;
}

void CheckStart(LaunchPlan* plan) {
  if (plan->stage != PlanStage::kRowsFound) return;
  ShellResult result = CheckShellOpen(plan->applictn, plan->directory);
  if (!result.started) {
    NotStarted(plan, result);
    return;
  }
  plan->stage = PlanStage::kWouldStart;
  RefuseBatchParameters(plan);
}

LaunchPlan Launch(DebugLog* log, std::string_view appSpec, const RowTable& toDoTable,
                  const RowTable& configTable, const LaunchIndex& index) {
  LaunchPlan plan = EmptyPlan();
  Trace(log, " Inside Launch.\n");
  std::string named;
  FillPlan(appSpec, toDoTable, configTable, index, &plan, &named);
  if (plan.stage == PlanStage::kRowsFound) RefuseBatchParameters(&plan);
  if (plan.stage == PlanStage::kRowsFound) {
    StartApplication(log, &plan);
  } else if (plan.fault == LaunchFault::kBatchParameter) {
    Trace(log, "\n %s\n\n", plan.whyNot.c_str());
  } else {
    Trace(log, "\n I couldn't start application '%s'. %s\n\n", named.c_str(), plan.whyNot.c_str());
  }
  Trace(log, " Outside Launch.\n");
  return plan;
}
