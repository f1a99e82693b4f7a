// A to-do file from which a run would do nothing: no row of it asks for
// anything, so that a misspelt keyword or a wrong file is not a quiet success.
#pragma once

#include <string>

#include "tables/row_table.h"

// Whether no row of toDoTable asks for anything: none begins with a keyword
// but "ENDconfigure", which only closes a block. An empty table asks for
// nothing.
bool AsksForNothing(const RowTable& toDoTable);

// Writes the line that says the to-do file at toDoPath asks for nothing to
// standard error.
void ReportNothingAsked(const std::string& toDoPath);
