// The dry run's warnings: to-do rows that a run takes otherwise than they
// seem to ask, each told with its line on standard error. A warning changes
// nothing of what the dry run reports or returns.
#pragma once

#include <string>
#include <vector>

#include "tables/line_note.h"
#include "tables/row_table.h"

// A to-do row that will not do what it seems to, at its line.
using RowWarning = LineNote;

// The lines, counted from 1, of a to-do file's configure block, the opening
// and the closing line included: text for the configuration, not to-do rows
// to warn of. Empty (first above last) when there is none.
struct BlockLines {
  int first = 1;
  int last = 0;
};

// The warnings on the rows of toDo, the to-do table that the run read, each
// at the line its row stands on, in line order, with configTable the
// configuration that the launches use:
// - a first field that differs from a keyword only in letter case or
//   trailing blanks (not on the application-list row, nor on the rows of a
//   requested kind below it);
// - on each request row that a request of the application-list row uses, a
//   value field whose name is no value name of the kind's Definition row,
//   and a value field of more than one value word, with the words dropped;
// - a row below the application-list row of a kind that no request of it
//   asks for.
// Rows of the configure block get none. Pure.
std::vector<RowWarning> ToDoWarnings(const RowTable& toDo, BlockLines block,
                                     const RowTable& configTable);

// Writes each warning on the rows of toDoTable, the to-do file at toDoPath,
// to standard error as "<toDoPath>:<line>: warning: <what>".
void WarnOfToDoRows(const char* toDoPath, const RowTable& toDoTable, BlockLines block,
                    const RowTable& configTable);
