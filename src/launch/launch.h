// Starting one application of the application-list row.
#pragma once

#include <cstdio>
#include <string_view>

#include "tables/row_table.h"

// Finds the request row of appSpec ("kind" or "kind variant") from row
// firstRequestRow of toDoTable down, the kind's Definition row and the
// variant's application row in configTable, assembles the parameter string and
// has the platform's shell open the executable with ZELKPATH as working
// directory, without waiting. Logs why when nothing can be started, and the
// platform's reason when the start itself fails.
void Launch(std::FILE* log, std::string_view appSpec, int firstRequestRow,
            const RowTable& toDoTable, const RowTable& configTable);
