// The rows of a table file together with the line each stands on, for the
// checks that point at a line. The rows are those the row table reader gives.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/row_table.h"

// What a check says of one line of a file.
struct LineNote {
  int line = 0;  // counted from 1
  std::string what;
  bool operator==(const LineNote&) const = default;
};

// text between single quotes, as the notes name fields and values.
std::string Quoted(std::string_view text);

struct NumberedRows {
  RowTable table;
  std::vector<int> lines;  // the line of each row of table, counted from 1
};

// The rows of a file whose lines are rawLines, each whole and without its
// line end (as ReadRawLines gives them), by the line rule that CreateTable
// applies with coding: a line of more than LINE_MAX_CHARS characters is
// read as pieces of that many, each a row or not by itself, and every row of
// it is numbered with that line.
NumberedRows NumberRows(std::span<const std::string> rawLines, LineCoding coding);
