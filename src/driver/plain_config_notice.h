// The notice of a run that reads a configuration written as plain text: its
// rows, unscrambled, are noise, and every request of it would fail with a
// reason that hides the cause.
#pragma once

#include <string>

#include "tables/row_table.h"

// Writes the line that the configuration file at path is plain text to
// standard error, when configTable, read from it, holds no Definition row and
// the file's lines read as they stand hold one. *told is set once the line is
// written, and no second line is written while it is set.
void TellPlainTextConfig(const RowTable& configTable, const std::string& path, bool* told);
