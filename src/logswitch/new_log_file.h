// Moving the debug log to the file that a logfile row names.
#pragma once

#include "driver/files.h"
#include "tables/row_table.h"

// Looks for the first logfile row of toDoTable; copies the default log into
// the file it names, deletes the default log and returns the new log. Returns
// the log it was given when there is nothing to switch, and no log when a
// switch failed after the old log was closed.
FileHandle NewLogFile(FileHandle log, const RowTable& toDoTable, int toDoRowCount);
