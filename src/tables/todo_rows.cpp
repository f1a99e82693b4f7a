#include "tables/todo_rows.h"

bool IsRowOfKind(const TableRow& row, std::string_view keyword) {
  if (row.paramCount == 0) return false;
  std::string_view first = row.params[0];
  // Nearly every row is of no kind: its length or its first letter tells so
  // before any comparison of the text.
  return first.size() == keyword.size() && first.front() == keyword.front() && first == keyword;
}
