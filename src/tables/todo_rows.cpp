#include "tables/todo_rows.h"

bool IsRowOfKind(const TableRow& row, std::string_view keyword) {
  return row.paramCount > 0 && row.params[0] == keyword;
}
