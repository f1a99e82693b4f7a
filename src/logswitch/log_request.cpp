#include "logswitch/log_request.h"

#include "base/file_system.h"
#include "base/globals.h"
#include "logswitch/log_file.h"
#include "tables/todo_rows.h"

std::optional<std::size_t> ActingLogFileRow(const RowTable& toDoTable, std::int64_t rowCount) {
  std::span<const TableRow> rows = CountedRows(toDoTable, rowCount);
  // Only a row that begins with a keyword can be a logfile row.
  for (std::int32_t i : toDoTable.keywordRows) {
    const auto index = static_cast<std::size_t>(i);
    if (index >= rows.size()) break;
    if (IsRowOfKind(rows[index], kLogFileKeyword) && rows[index].paramCount >= 2) return index;
  }
  return std::nullopt;
}

bool NamesLogInUse(const std::string& name, const std::string& logPath,
                   const std::optional<std::string>& logToCome) {
  if (name == DEBUGFILE) return true;
  // Identity, not spelling: no way of writing a path can fool it, and a
  // missing file is no log in use, unless it is the one the run would make.
  if (SameFile(name, logPath)) return true;
  return logToCome.has_value() && LeadsToFileToCome(name, *logToCome);
}

std::optional<LogSwitchRequest> CheckLogSwitch(const RowTable& toDoTable, std::int64_t rowCount,
                                               const FileRoles& roles, const std::string& logPath,
                                               const std::optional<std::string>& logToCome) {
  std::optional<std::size_t> row = ActingLogFileRow(toDoTable, rowCount);
  if (!row) return std::nullopt;
  LogSwitchRequest request;
  request.row = *row;
  request.name = std::string(toDoTable[*row].params[1]);
  // Opening the log in use for writing would empty it.
  request.namesLogInUse = NamesLogInUse(request.name, logPath, logToCome);
  if (!request.namesLogInUse) {
    request.refusal = CheckRole(roles, request.name, {FileRole::kDebugLog});
    if (!request.refusal.failed()) request.refusal = WouldOpenLogForRun(request.name);
  }
  return request;
}
