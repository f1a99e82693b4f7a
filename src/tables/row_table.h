// The row table: a line-oriented file of comma-separated fields, read into one
// row per data line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/debug_log.h"
#include "base/large_memory.h"
#include "base/stream_text.h"
#include "tables/field_split.h"
#include "tables/line_rule.h"

// Walks the fields of a row, giving each as a view.
struct FieldIterator {
  using iterator_category = std::input_iterator_tag;
  using value_type = std::string_view;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = std::string_view;

  const char* text = nullptr;
  const FieldSpan* span = nullptr;

  std::string_view operator*() const { return {text + span->start, span->size}; }
  FieldIterator& operator++() {
    ++span;
    return *this;
  }
  FieldIterator operator++(int) {
    FieldIterator before = *this;
    ++span;
    return before;
  }
  bool operator==(const FieldIterator& other) const { return span == other.span; }
};

// The fields of one row in line order, as views into the text that its table
// holds; valid as long as the table is.
struct FieldList {
  const char* text = nullptr;
  const FieldSpan* spans = nullptr;
  std::uint32_t count = 0;

  std::string_view operator[](std::size_t k) const { return *FieldIterator{text, spans + k}; }
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  FieldIterator begin() const { return {text, spans}; }
  FieldIterator end() const { return {text, spans + count}; }
};

// One data line: its fields in line order. paramCount is params.size().
struct TableRow {
  FieldList params;
  std::int32_t paramCount = 0;
  // The line of the file, counted from 1, that the row stands on: the pieces
  // of a line longer than LINE_MAX_CHARS characters all stand on that line.
  // Kept where the row's alignment leaves room, so it costs no memory.
  std::int32_t line = 0;
};
static_assert(sizeof(TableRow) == sizeof(FieldList) + 8, "the line costs a row nothing");

// The rows of one file, in file order. The text of every row is held once, in
// text (for a large file, the file's bytes as read), and the places of its
// fields in spans; the rows point into both, so a table moves but is never
// copied.
struct RowTable {
  std::vector<TableRow, LargeAllocator<TableRow>> rows;
  std::vector<char, LargeAllocator<char>> text;
  std::vector<FieldSpan, LargeAllocator<FieldSpan>> spans;
  // The indexes, ascending, of the rows whose first field is a keyword of the
  // to-do file (todo_rows.h): the rows that the scans for keywords look at.
  std::vector<std::int32_t> keywordRows;

  RowTable() = default;
  RowTable(RowTable&&) = default;
  RowTable& operator=(RowTable&&) = default;
  RowTable(const RowTable&) = delete;
  RowTable& operator=(const RowTable&) = delete;

  std::size_t size() const { return rows.size(); }
  bool empty() const { return rows.empty(); }
  const TableRow& operator[](std::size_t i) const { return rows[i]; }
  auto begin() const { return rows.begin(); }
  auto end() const { return rows.end(); }
};

// The most rows a table may have: a row index and a row count are signed
// 32-bit numbers wherever a table is used.
inline constexpr std::int64_t kMaxTableRows = INT32_MAX;

// Room in *table for count rows. When memory cannot be had, or count is more
// than kMaxTableRows, logs it and throws OutOfMemory (the texts name toDoTable
// for either table).
void AllocRows(DebugLog* log, std::int64_t count, RowTable* table);

// Field k of row, or the empty string when the row has no such field, so that
// an absent field equals no keyword or word.
std::string_view Field(const TableRow& row, int k);

// The first count rows of table, never more than it holds: the rows that a
// published row count covers.
std::span<const TableRow> CountedRows(const RowTable& table, std::int64_t count);

// A table of the given rows and fields, as a file of them would give (each
// field without a comma or a leading blank, a row of at most 65535
// characters), row i on line i + 1; for building tables in memory.
RowTable TableOfFields(const std::vector<std::vector<std::string>>& rows);

// The table of a file whose bytes are bytes, read by the same reader and the
// same line rule as CreateTable, without publishing its row count: for the
// checks that read a file once and take it more than one way. Throws
// std::bad_alloc when memory cannot be had.
RowTable TableOfText(std::string_view bytes, LineCoding coding);

// What CreateTable tells its caller: the rows read, whether the source could
// not be rewound after the count, in which case the caller turns tracing off
// (nothing more is traced by CreateTable itself), and why a read of it
// failed: rows cut short by a read error would pass for the whole file.
struct TableRead {
  std::int64_t count = 0;
  bool rewindFailed = false;
  FileError readError;
};

// Reads source from its start into *table (unscrambled when coding is
// kScrambled), closes it, and publishes the row count for its coding.
TableRead CreateTable(DebugLog* log, FileHandle source, RowTable* table, LineCoding coding);

// Releases every row of *table; count is what CreateTable returned for it.
void FreeTableMemory(DebugLog* log, RowTable* table, std::int64_t count);
