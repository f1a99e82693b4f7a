/*
 * Judges a to-do table by its keyword rows alone and words the failure for one that asks for
 * nothing.
 */
#include "driver/nothing_asked.h"

#include <cstddef>
#include <cstdint>

#include "base/file_error.h"
#include "tables/todo_rows.h"

bool AsksForNothing(const RowTable& toDoTable) {
  // The first keyword row other than ENDconfigure settles the answer; without keyword rows the
  // loop is skipped and the result is true.
  for (std::int32_t i : toDoTable.keywordRows) {
    if (!IsRowOfKind(toDoTable[static_cast<std::size_t>(i)], kEndConfigureKeyword)) return false;
  }
  return true;
}

void ReportNothingAsked(const std::string& toDoPath) {
  ReportFailure("reading the to-do file", toDoPath,
                "It asks for nothing: no row begins with a keyword");
}
