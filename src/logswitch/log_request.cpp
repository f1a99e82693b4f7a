#include "logswitch/log_request.h"

#include "base/files.h"
#include "base/globals.h"
#include "tables/todo_rows.h"

int ActingLogFileRow(const RowTable& toDoTable, std::int64_t rowCount) {
  std::span<const TableRow> rows = CountedRows(toDoTable, rowCount);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (IsRowOfKind(rows[i], kLogFileKeyword) && rows[i].paramCount >= 2)
      return static_cast<int>(i);
  }
  return -1;
}

bool NamesLogInUse(const std::string& name, const std::string& logPath) {
  if (name == DEBUGFILE) return true;
  // Identity, not spelling: no way of writing a path can fool it, and a
  // missing file is no log in use.
  return SameFile(name, logPath);
}
