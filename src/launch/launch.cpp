/*
 * Resolves one application request in a chain of lookups: the request row names the variant, the
 * kind's Definition row says where to search for it, and the application row found there gives the
 * executable and the switches. FillPlan does this for PlanLaunch and Launch alike, so a dry run
 * and a real start choose the same rows; only Launch writes the log and calls the shell. The index
 * from IndexLaunchRows must be built first and from the same tables that are passed later, because
 * it holds row positions, not rows.
 */
#include "launch/launch.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/debug_log.h"
#include "base/fatal.h"
#include "base/globals.h"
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
// the log line quotes: the kind without a request row, else the variant.
void FillPlan(std::string_view appSpec, const RowTable& toDoTable, const RowTable& configTable,
              const LaunchIndex& index, LaunchPlan* plan, std::string* named) {
  std::optional<AppRequest> request = ParseAppSpec(appSpec);
  LaunchRows rows;
  rows.request = RequestRow(request, toDoTable, index);
  if (rows.request == nullptr) {
    named->assign(request ? request->kind_app : std::string_view{});
    plan->whyNot = kNoRequestRow;
    return;
  }
  FindConfigRows(request->kind_app, configTable, index.config, &rows);
  // Covers a kind without a Definition row as well as a variant without an application row; both
  // give the same reason.
  if (rows.application == nullptr) {
    // For a request "audio" whose row is "audio", "default", the log line quotes 'default', not
    // 'audio'.
    named->assign(Field(*rows.request, 1));
    plan->whyNot = kNotInConfig;
    return;
  }
  plan->applictn.assign(Field(*rows.application, 2));
  // AssembleParameters appends, so plan->parameters has to be empty here, as EmptyPlan leaves it.
  AssembleParameters(*rows.request, *rows.definition, *rows.application, &plan->parameters);
  plan->directory = ZELKPATH;
  plan->startable = true;
}

// The line that says why the start of applictn failed, for the log and the
// dry run alike.
std::string UnableToLaunch(const std::string& applictn, std::string_view reason) {
  return "Unable to launch '" + applictn + "': " + std::string(TrimmedReason(reason)) + ".";
}

void StartApplication(DebugLog* log, const LaunchPlan& plan) {
  Trace(log, "\n I am going to launch: '%s' from directory '%s' with these parameters: '%s'.\n\n",
        plan.applictn.c_str(), plan.directory.c_str(), plan.parameters.c_str());
  ShellResult result = ShellOpen(plan.applictn, plan.parameters, plan.directory);
  if (!result.started) {
    // The message goes in as an argument, not as the format, so a '%' in a program's path is not
    // read as a conversion.
    Trace(log, "\n %s\n\n", UnableToLaunch(plan.applictn, result.reason).c_str());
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

std::string WhyStartWouldFail(const LaunchPlan& plan) {
  std::string reason = WhyShellOpenWouldFail(plan.applictn, plan.directory);
  return reason.empty() ? "" : UnableToLaunch(plan.applictn, reason);
}

void Launch(DebugLog* log, std::string_view appSpec, const RowTable& toDoTable,
            const RowTable& configTable, const LaunchIndex& index) {
  LaunchPlan plan = EmptyPlan();
  Trace(log, " Inside Launch.\n");
  std::string named;
  FillPlan(appSpec, toDoTable, configTable, index, &plan, &named);
  if (plan.startable) {
    StartApplication(log, plan);
  } else {
    Trace(log, "\n I couldn't start application '%s'. %s\n\n", named.c_str(), plan.whyNot.c_str());
  }
  Trace(log, " Outside Launch.\n");
}
