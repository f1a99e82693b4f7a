#include "launch/launch.h"

#include <optional>
#include <span>
#include <string>

#include "base/debug_log.h"
#include "base/fatal.h"
#include "base/globals.h"
#include "launch/failure_reason.h"
#include "launch/parameters.h"
#include "launch/row_selection.h"
#include "launch/shell.h"

namespace {

// The three rows one request needs; null where the search found nothing.
struct LaunchRows {
  const TableRow* request = nullptr;
  const TableRow* definition = nullptr;
  const TableRow* application = nullptr;
};

const TableRow* RequestRow(const std::optional<AppRequest>& request, int firstRequestRow,
                           const RowTable& toDoTable) {
  if (!request) return nullptr;
  std::span<const TableRow> rows = CountedRows(toDoTable, toDoRowCount);
  std::size_t first = firstRequestRow > 0 ? static_cast<std::size_t>(firstRequestRow) : 0;
  std::optional<std::size_t> index = FindRequestRow(rows, first, *request);
  return index ? &rows[*index] : nullptr;
}

void FindConfigRows(std::string_view kind_app, const RowTable& configTable, LaunchRows* rows) {
  std::span<const TableRow> config = CountedRows(configTable, configRowCount);
  std::optional<std::size_t> definition = FindDefinitionRow(config, kind_app);
  if (!definition) return;
  rows->definition = &config[*definition];
  std::optional<std::size_t> application =
      FindApplicationRow(config, *definition, Field(*rows->request, 1));
  if (application) rows->application = &config[*application];
}

void StartApplication(std::FILE* log, const std::string& applictn, const std::string& parameters) {
  Trace(log, "\n I am going to launch: '%s' from directory '%s' with these parameters: '%s'.\n\n",
        applictn.c_str(), ZELKPATH.c_str(), parameters.c_str());
  ShellResult result = ShellOpen(applictn, parameters, ZELKPATH);
  if (!result.started) {
    std::string reason(TrimmedReason(result.reason));
    Trace(log, "\n Unable to launch '%s': %s.\n\n", applictn.c_str(), reason.c_str());
  }
}

}  // namespace

void Launch(std::FILE* log, std::string_view appSpec, int firstRequestRow,
            const RowTable& toDoTable, const RowTable& configTable) {
  std::string applictn = AllocString(
      LINE_MAX_CHARS + 1, "Insufficient memory available for variable applictn in Launch.");
  std::string parameters = AllocString(
      LINE_MAX_CHARS + 1, "Insufficient memory available for variable parameters in Launch.");
  Trace(log, " Inside Launch.\n");

  std::optional<AppRequest> request = ParseAppSpec(appSpec);
  LaunchRows rows;
  rows.request = RequestRow(request, firstRequestRow, toDoTable);
  if (rows.request == nullptr) {
    std::string kind_app(request ? request->kind_app : std::string_view{});
    Trace(log, "\n I couldn't start application '%s'. No request row in the to-do file.\n\n",
          kind_app.c_str());
    Trace(log, " Outside Launch.\n");
    return;
  }
  FindConfigRows(request->kind_app, configTable, &rows);
  if (rows.application == nullptr) {
    Trace(log, "\n I couldn't start application '%s'. Application not found in config file.\n\n",
          Field(*rows.request, 1).c_str());
    Trace(log, " Outside Launch.\n");
    return;
  }
  applictn.assign(Field(*rows.application, 2));
  AssembleParameters(*rows.request, *rows.definition, *rows.application, &parameters);
  StartApplication(log, applictn, parameters);
  Trace(log, " Outside Launch.\n");
}
