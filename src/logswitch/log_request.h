// Which logfile row of the to-do table asks for the debug log to move, and
// whether the name it gives is the log already in use.
#pragma once

#include <string>

#include "tables/row_table.h"

// Index of the logfile row that decides where the debug log goes: the first
// logfile row that has a name in field 1. A logfile row without one names no
// file and is passed over. -1 when there is no such row. Only the first
// rowCount rows of toDoTable are looked at.
int ActingLogFileRow(const RowTable& toDoTable, std::int64_t rowCount);

// Whether name denotes the default log at logPath, so that moving the log
// there would only empty it: name is the bare DEBUGFILE name as written, or
// it resolves (relative to the working directory) to the same existing file
// as logPath, whatever its spelling: an absolute path, "./", doubled
// separators, other letter case where the file system ignores case. When
// logPath does not exist (main could not open its log) only the bare name
// denotes it.
bool NamesLogInUse(const std::string& name, const std::string& logPath);
