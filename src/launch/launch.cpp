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
  const TableRow* request = nullptr;
  const TableRow* definition = nullptr;
  const TableRow* application = nullptr;
};

// What the searches learnt about the tables at hand, kept across the Launch
// calls of one run so that each table is scanned once, not once per request.
struct RequestCache {
  std::uint64_t serial = 0;
  std::size_t rowCount = 0;
  std::size_t first = 0;
  RequestIndex index;
};
struct ConfigCache {
  std::uint64_t serial = 0;
  std::size_t rowCount = 0;
  ConfigIndex index;
};

// The requests of the application-list row above first, where there is one,
// and request: what the driver's calls of one run ask for.
std::vector<AppRequest> WantedRequests(std::span<const TableRow> rows, std::size_t first,
                                       const AppRequest& request) {
  std::vector<AppRequest> wanted{request};
  if (first == 0 || first > rows.size()) return wanted;
  for (std::string_view appSpec : rows[first - 1].params) {
    if (std::optional<AppRequest> listed = ParseAppSpec(appSpec)) wanted.push_back(*listed);
  }
  return wanted;
}

const RequestIndex& RequestRows(std::span<const TableRow> rows, std::size_t first,
                                std::uint64_t serial, const AppRequest& request) {
  static RequestCache cache;
  bool same = serial != 0 && cache.serial == serial && cache.rowCount == rows.size() &&
              cache.first == first;
  if (!same || !IndexCovers(cache.index, request)) {
    cache.index = IndexRequestRows(rows, first, WantedRequests(rows, first, request));
    cache.serial = serial;
    cache.rowCount = rows.size();
    cache.first = first;
  }
  return cache.index;
}

const ConfigIndex& ConfigRows(std::span<const TableRow> rows, std::uint64_t serial) {
  static ConfigCache cache;
  if (serial == 0 || cache.serial != serial || cache.rowCount != rows.size()) {
    cache.index = IndexConfigRows(rows);
    cache.serial = serial;
    cache.rowCount = rows.size();
  }
  return cache.index;
}

const TableRow* RequestRow(const std::optional<AppRequest>& request, int firstRequestRow,
                           const RowTable& toDoTable) {
  if (!request) return nullptr;
  std::span<const TableRow> rows = CountedRows(toDoTable, toDoRowCount);
  std::size_t first = firstRequestRow > 0 ? static_cast<std::size_t>(firstRequestRow) : 0;
  const RequestIndex& index = RequestRows(rows, first, toDoTable.serial, *request);
  std::optional<std::size_t> found = IndexedRequestRow(index, *request);
  return found ? &rows[*found] : nullptr;
}

void FindConfigRows(std::string_view kind_app, const RowTable& configTable, LaunchRows* rows) {
  std::span<const TableRow> config = CountedRows(configTable, configRowCount);
  const ConfigIndex& index = ConfigRows(config, configTable.serial);
  std::optional<std::size_t> definition = IndexedDefinitionRow(index, kind_app);
  if (!definition) return;
  rows->definition = &config[*definition];
  std::optional<std::size_t> application =
      IndexedApplicationRow(index, *definition, Field(*rows->request, 1));
  if (application) rows->application = &config[*application];
}

// The plan's strings with the room the launch line has always had.
LaunchPlan EmptyPlan() {
  LaunchPlan plan;
  plan.applictn = AllocString(LINE_MAX_CHARS + 1,
                              "Insufficient memory available for variable applictn in Launch.");
  plan.parameters = AllocString(LINE_MAX_CHARS + 1,
                                "Insufficient memory available for variable parameters in Launch.");
  return plan;
}

// Fills *plan for appSpec. When nothing can be started, *named is the name
// the log line quotes: the kind without a request row, else the variant.
void FillPlan(std::string_view appSpec, int firstRequestRow, const RowTable& toDoTable,
              const RowTable& configTable, LaunchPlan* plan, std::string* named) {
  std::optional<AppRequest> request = ParseAppSpec(appSpec);
  LaunchRows rows;
  rows.request = RequestRow(request, firstRequestRow, toDoTable);
  if (rows.request == nullptr) {
    named->assign(request ? request->kind_app : std::string_view{});
    plan->whyNot = kNoRequestRow;
    return;
  }
  FindConfigRows(request->kind_app, configTable, &rows);
  if (rows.application == nullptr) {
    named->assign(Field(*rows.request, 1));
    plan->whyNot = kNotInConfig;
    return;
  }
  plan->applictn.assign(Field(*rows.application, 2));
  AssembleParameters(*rows.request, *rows.definition, *rows.application, &plan->parameters);
  plan->directory = ZELKPATH;
  plan->startable = true;
}

// The line that says why the start of applictn failed, for the log and the
// dry run alike.
std::string UnableToLaunch(const std::string& applictn, std::string_view reason) {
  return "Unable to launch '" + applictn + "': " + std::string(TrimmedReason(reason)) + ".";
}

void StartApplication(std::FILE* log, const LaunchPlan& plan) {
  Trace(log, "\n I am going to launch: '%s' from directory '%s' with these parameters: '%s'.\n\n",
        plan.applictn.c_str(), plan.directory.c_str(), plan.parameters.c_str());
  ShellResult result = ShellOpen(plan.applictn, plan.parameters, plan.directory);
  if (!result.started) {
    Trace(log, "\n %s\n\n", UnableToLaunch(plan.applictn, result.reason).c_str());
  }
}

}  // namespace

LaunchPlan PlanLaunch(std::string_view appSpec, int firstRequestRow, const RowTable& toDoTable,
                      const RowTable& configTable) {
  LaunchPlan plan = EmptyPlan();
  std::string named;
  FillPlan(appSpec, firstRequestRow, toDoTable, configTable, &plan, &named);
  return plan;
}

std::string WhyStartWouldFail(const LaunchPlan& plan) {
  std::string reason = WhyShellOpenWouldFail(plan.applictn, plan.directory);
  return reason.empty() ? "" : UnableToLaunch(plan.applictn, reason);
}

void Launch(std::FILE* log, std::string_view appSpec, int firstRequestRow,
            const RowTable& toDoTable, const RowTable& configTable) {
  LaunchPlan plan = EmptyPlan();
  Trace(log, " Inside Launch.\n");
  std::string named;
  FillPlan(appSpec, firstRequestRow, toDoTable, configTable, &plan, &named);
  if (plan.startable) {
    StartApplication(log, plan);
  } else {
    Trace(log, "\n I couldn't start application '%s'. %s\n\n", named.c_str(), plan.whyNot.c_str());
  }
  Trace(log, " Outside Launch.\n");
}
