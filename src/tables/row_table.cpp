#include "tables/row_table.h"

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>

#include "base/debug_log.h"
#include "base/fatal.h"
#include "base/globals.h"
#include "tables/line_reader.h"
#include "tables/line_rule.h"

namespace {

// What the counting pass learns: the rows, and the room their text and their
// fields take, so that the filling pass allocates nothing more.
struct TableSize {
  std::int64_t rows = 0;
  std::size_t textBytes = 0;
  std::size_t maxFields = 0;
};

// The text of the next data line by the line rule; nothing when the data ends first.
std::optional<std::string_view> NextDataLine(LineReader* reader, int scrambled) {
  while (std::optional<std::span<char>> line = NextLine(reader)) {
    if (std::optional<std::string_view> text = DataLineText(*line, scrambled)) return text;
  }
  return std::nullopt;
}

LineReader StartReading(std::FILE* source) {
  return StartLineReader(source, "Insufficient memory available for read_line in NumOfLines");
}

// The counting pass and the rewind. Counting stops one row past the most a
// table may have: such a file is refused whatever its length. *rewound is
// false when the rewind failed; nothing more is traced then.
TableSize NumOfLines(LineReader* reader, DebugLog* log, int scrambled, bool* rewound) {
  Trace(log, " Inside NumOfLines.\n");
  TableSize size;
  while (size.rows <= kMaxTableRows) {
    std::optional<std::string_view> text = NextDataLine(reader, scrambled);
    if (!text) break;
    ++size.rows;
    size.textBytes += text->size();
    size.maxFields += MaxFields(text->size());
  }
  *rewound = std::fseek(reader->source, 0, SEEK_SET) == 0;
  if (!*rewound) {
    std::printf(" Fseek failed doing SEEK_SET 0 in NumOfLines.\n");
    return size;
  }
  RestartLineReader(reader);
  Trace(log, " Outside NumOfLines.\n");
  return size;
}

// All the room the table of size takes, or the end of the run.
RowTable AllocTable(DebugLog* log, const TableSize& size) {
  RowTable table;
  AllocRows(log, size.rows, &table);
  ReserveOrFail(&table.spans, size.maxFields,
                "Insufficient memory available for toDoTable[seek]->params in CreateTable");
  ReserveOrFail(
      &table.text, size.textBytes,
      "Insufficient memory available for toDoTable[seek]->params[numparam] in CreateTable");
  return table;
}

// Adds the data line text as the table's next row, within the room already
// allocated: false, and the table as it was, when it does not fit, which only
// a file that grew between the passes can cause.
bool AppendRow(RowTable* table, std::string_view text) {
  auto& store = table->text;
  auto& spans = table->spans;
  if (text.size() > store.capacity() - store.size() ||
      MaxFields(text.size()) > spans.capacity() - spans.size()) {
    return false;
  }
  std::size_t firstSpan = spans.size();
  std::size_t pos = 0;
  while (std::optional<std::string_view> field = NextField(text, &pos)) {
    spans.push_back({static_cast<std::uint16_t>(field->data() - text.data()),
                     static_cast<std::uint16_t>(field->size())});
  }
  std::size_t offset = store.size();
  store.insert(store.end(), text.begin(), text.end());
  TableRow row;
  row.params.text = store.data() + offset;
  row.params.spans = spans.data() + firstSpan;
  row.params.count = static_cast<std::uint32_t>(spans.size() - firstSpan);
  row.paramCount = static_cast<std::int32_t>(row.params.count);
  table->rows.push_back(row);
  return true;
}

}  // namespace

void AllocRows(DebugLog* log, std::int64_t count, RowTable* table) {
  try {
    // Where rows are counted in 32 bits, so many could never be allocated.
    if (count > kMaxTableRows) throw std::length_error("too many rows");
    table->rows.reserve(static_cast<std::size_t>(count));
  } catch (const std::exception&) {
    Trace(log, " Unable to allocate memory for toDoTable in CreateTable.\n");
    throw OutOfMemory{" Unable to allocate memory for toDoTable."};
  }
}

std::string_view Field(const TableRow& row, int k) {
  if (k < 0 || static_cast<std::size_t>(k) >= row.params.size()) return {};
  return row.params[static_cast<std::size_t>(k)];
}

std::span<const TableRow> CountedRows(const RowTable& table, std::int64_t count) {
  std::size_t rows = count > 0 ? std::min(static_cast<std::size_t>(count), table.rows.size()) : 0;
  return std::span<const TableRow>(table.rows).first(rows);
}

RowTable TableOfFields(const std::vector<std::vector<std::string>>& rows) {
  TableSize size;
  for (const std::vector<std::string>& fields : rows) {
    std::size_t rowBytes = 0;
    for (const std::string& field : fields) rowBytes += field.size();
    if (rowBytes > UINT16_MAX) throw std::length_error("a row of more than 65535 characters");
    size.textBytes += rowBytes;
    size.maxFields += fields.size();
  }
  RowTable table;
  table.rows.reserve(rows.size());
  table.text.reserve(size.textBytes);
  table.spans.reserve(size.maxFields);
  for (const std::vector<std::string>& fields : rows) {
    TableRow row;
    row.params.text = table.text.data() + table.text.size();
    row.params.spans = table.spans.data() + table.spans.size();
    std::size_t start = 0;
    for (const std::string& field : fields) {
      table.text.insert(table.text.end(), field.begin(), field.end());
      table.spans.push_back(
          {static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(field.size())});
      start += field.size();
    }
    row.params.count = static_cast<std::uint32_t>(fields.size());
    row.paramCount = static_cast<std::int32_t>(fields.size());
    table.rows.push_back(row);
  }
  return table;
}

TableRead CreateTable(DebugLog* log, FileHandle source, RowTable* table, int scrambled) {
  Trace(log, " Inside CreateTable.\n");
  LineReader reader = StartReading(source.get());
  bool rewound = true;
  TableSize size = NumOfLines(&reader, log, scrambled, &rewound);
  // After a failed rewind the caller turns tracing off: nothing of this read
  // may reach the log before it does.
  if (!rewound) log = nullptr;
  RowTable filled = AllocTable(log, size);
  // The filling pass stops at the rows counted, and also where the data ends
  // early (after a failed rewind, or a file changed between the passes): the
  // count published is then the number of rows actually filled.
  while (static_cast<std::int64_t>(filled.rows.size()) < size.rows) {
    std::optional<std::string_view> text = NextDataLine(&reader, scrambled);
    if (!text || !AppendRow(&filled, *text)) break;
  }
  std::int64_t count = static_cast<std::int64_t>(filled.rows.size());
  (scrambled == 1 ? configRowCount : toDoRowCount) = count;
  source.reset();
  *table = std::move(filled);
  Trace(log, " Outside CreateTable.\n");
  return {count, !rewound};
}

void FreeTableMemory(DebugLog* log, RowTable* table, std::int64_t count) {
  Trace(log, " Inside FreeTableMemory.\n");
  // The count is the one CreateTable returned, so it never exceeds the rows held.
  (void)count;
  *table = RowTable();
  Trace(log, " Outside FreeTableMemory.\n");
}
