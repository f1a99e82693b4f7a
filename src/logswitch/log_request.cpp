#include "logswitch/log_request.h"

#include <filesystem>
#include <system_error>

#include "base/globals.h"
#include "tables/todo_rows.h"

int ActingLogFileRow(const RowTable& toDoTable, int rowCount) {
  std::span<const TableRow> rows = CountedRows(toDoTable, rowCount);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (IsRowOfKind(rows[i], kLogFileKeyword) && rows[i].paramCount >= 2)
      return static_cast<int>(i);
  }
  return -1;
}

bool NamesLogInUse(const std::string& name, const std::string& logPath) {
  if (name == DEBUGFILE) return true;
  // equivalent compares file identity (device and inode, or volume and file
  // index on Windows), which no spelling of a path can fool; it fails when
  // either file is missing, and a missing file is no log in use.
  std::error_code error;
  bool same = std::filesystem::equivalent(name, logPath, error);
  return same && !error;
}
