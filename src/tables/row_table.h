// The row table: a line-oriented file of comma-separated fields, read into one
// row per data line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "base/files.h"

// One data line: its fields in line order. paramCount is params.size().
struct TableRow {
  std::vector<std::string> params;
  std::int32_t paramCount = 0;
};

// The rows of one file, in file order.
using RowTable = std::vector<TableRow>;

// Field k of row, or the empty string when the row has no such field, so that
// an absent field equals no keyword or word.
const std::string& Field(const TableRow& row, int k);

// The first count rows of table, never more than it holds: the rows that a
// published row count covers.
std::span<const TableRow> CountedRows(const RowTable& table, int count);

// Reads source (positioned at its start) into *table, unscrambling every line
// first when scrambled is 1, closes source, publishes the row count into
// configRowCount (scrambled 1) or toDoRowCount (scrambled 0) and returns it.
int CreateTable(std::FILE* log, FileHandle source, RowTable* table, int scrambled);

// Counts the data lines of source and rewinds it. On a failed rewind reports it
// on standard output and sets logLevel to 0.
int NumOfLines(std::FILE* source, std::FILE* log, int scrambled);

// Releases every row of *table; count is what CreateTable returned for it.
void FreeTableMemory(std::FILE* log, RowTable* table, int count);
