#include "tables/row_table.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>

#include "base/console_text.h"
#include "base/debug_log.h"
#include "base/fatal.h"
#include "base/globals.h"
#include "base/stream_text.h"
#include "tables/line_rule.h"
#include "tables/line_scan.h"
#include "tables/todo_rows.h"

namespace {

// What the counting pass learns: the rows, and the room their text and their
// fields take, so that the filling pass allocates nothing more.
struct TableSize {
  std::int64_t rows = 0;
  std::size_t textBytes = 0;
  std::size_t maxFields = 0;
};

// The file as the two passes read it, and the first read of either that
// failed.
struct TableLines {
  LineScan scan;
  FileError readError;
};

// The room the filling pass writes the places of fields into.
struct TableFill {
  RowTable* table = nullptr;
  FieldSpan* nextSpan = nullptr;
  FieldSpan* spansEnd = nullptr;
};

// The size of the data line that line gives, nothing for no data line; line
// is left as it is, since the filling pass may read the same bytes again.
std::optional<std::size_t> DataLineSize(std::span<char> line, LineCoding coding) {
  char copy[LINE_MAX_CHARS];
  if (coding == LineCoding::kScrambled) {
    std::memcpy(copy, line.data(), line.size());
    line = std::span<char>(copy, line.size());
  }
  std::optional<std::string_view> text = DataLineTextInline(line, coding);
  if (!text) return std::nullopt;
  return text->size();
}

// Counting stops one row past the most a table may have: such a file is
// refused whatever its length.
template <class Lines>
TableSize CountRows(Lines* lines, LineCoding coding) {
  TableSize size;
  while (size.rows <= kMaxTableRows) {
    std::optional<std::span<char>> line = NextLine(lines);
    if (!line) break;
    std::optional<std::size_t> textSize = DataLineSize(*line, coding);
    if (!textSize) continue;
    ++size.rows;
    size.textBytes += *textSize;
    size.maxFields += MaxFields(*textSize);
  }
  return size;
}

TableSize CountRows(LineScan* scan, LineCoding coding) {
  return scan->isWhole ? CountRows(&scan->whole, coding) : CountRows(&scan->block, coding);
}

// The counting pass and the rewind. *rewound is false when the rewind
// failed; nothing more is traced then.
TableSize NumOfLines(TableLines* lines, DebugLog* log, LineCoding coding, bool* rewound) {
  Trace(log, " Inside NumOfLines.\n");
  std::FILE* source = lines->scan.block.source;
  ReadWholeIfWorth(&lines->scan);
  TableSize size = CountRows(&lines->scan, coding);
  if (std::ferror(source) && !lines->readError.failed()) lines->readError = LastStreamError();
  *rewound = std::fseek(source, 0, SEEK_SET) == 0;
  if (!*rewound) {
    ConsolePrint(stdout, " Fseek failed doing SEEK_SET 0 in NumOfLines.\n");
    return size;
  }
  RestartLineScan(&lines->scan);
  Trace(log, " Outside NumOfLines.\n");
  return size;
}

// All the room the table of size takes, or the end of the run. The text of a
// file read whole stays where it was read.
RowTable AllocTable(DebugLog* log, const TableSize& size, bool textInPlace) {
  RowTable table;
  AllocRows(log, size.rows, &table);
  ReserveOrFail(&table.spans, size.maxFields,
                "Insufficient memory available for toDoTable[seek]->params in CreateTable");
  // Within the room reserved, and left uncleared: the filling pass writes
  // each place once.
  table.spans.resize(size.maxFields);
  if (!textInPlace) {
    ReserveOrFail(
        &table.text, size.textBytes,
        "Insufficient memory available for toDoTable[seek]->params[numparam] in CreateTable");
  }
  return table;
}

// Adds the data line text as the table's next row, within the room already
// allocated: false, and the table as it was, when it does not fit, which only
// a file that grew between the passes can cause. The row's text is text
// itself when textInPlace, else a copy in the table; it stands on line.
template <bool textInPlace>
inline bool AppendRow(TableFill* fill, std::string_view text, std::size_t line) {
  RowTable* table = fill->table;
  if (MaxFields(text.size()) > static_cast<std::size_t>(fill->spansEnd - fill->nextSpan)) {
    return false;
  }
  const char* rowText = text.data();
  if constexpr (!textInPlace) {
    auto& store = table->text;
    if (text.size() > store.capacity() - store.size()) return false;
    std::size_t offset = store.size();
    store.insert(store.end(), text.begin(), text.end());
    rowText = store.data() + offset;
  }
  // Split where the line was read, which has room to look 64 bytes ahead.
  FieldSpan* firstSpan = fill->nextSpan;
  fill->nextSpan = SplitFields(text, firstSpan);
  TableRow row;
  row.params.text = rowText;
  row.params.spans = firstSpan;
  row.params.count = static_cast<std::uint32_t>(fill->nextSpan - firstSpan);
  row.paramCount = static_cast<std::int32_t>(row.params.count);
  row.line = static_cast<std::int32_t>(std::min<std::size_t>(line, INT32_MAX));
  if (row.paramCount > 0 && IsToDoKeyword(row.params[0])) {
    table->keywordRows.push_back(static_cast<std::int32_t>(table->rows.size()));
  }
  table->rows.push_back(row);
  return true;
}

// The filling pass takes each data line by the line rule, with the line it
// begins on, from the reader that the scan took (line_scan.h). It stops at
// the rows counted, and also where the data ends early (after a failed
// rewind, or a file changed between the passes): the count published is then
// the number of rows actually filled.
template <bool textInPlace, class Lines>
void FillRows(Lines* lines, LineCoding coding, std::int64_t rows, RowTable* table) {
  TableFill fill{table, table->spans.data(), table->spans.data() + table->spans.size()};
  while (static_cast<std::int64_t>(table->rows.size()) < rows) {
    // The line of the file that the next line given begins on, from 1.
    const std::size_t line = lines->lineEnds + 1;
    std::optional<std::span<char>> piece = NextLine(lines);
    if (!piece) break;
    std::optional<std::string_view> text = DataLineTextInline(*piece, coding);
    if (text && !AppendRow<textInPlace>(&fill, *text, line)) break;
  }
  table->spans.resize(static_cast<std::size_t>(fill.nextSpan - table->spans.data()));
}

// The table of size rows that scan gives on its filling pass. The text of a
// file read whole stays where it was read.
RowTable FilledTable(DebugLog* log, LineScan* scan, const TableSize& size, LineCoding coding) {
  RowTable filled = AllocTable(log, size, scan->isWhole);
  if (scan->isWhole) {
    FillRows<true>(&scan->whole, coding, size.rows, &filled);
    filled.text = std::move(scan->whole.bytes);
  } else {
    FillRows<false>(&scan->block, coding, size.rows, &filled);
  }
  return filled;
}

}  // namespace

void AllocRows(DebugLog* log, std::int64_t count, RowTable* table) {
  try {
    // Where rows are counted in 32 bits, so many could never be allocated.
    if (count > kMaxTableRows) throw std::length_error("too many rows");
    table->rows.reserve(static_cast<std::size_t>(count));
    table->keywordRows.reserve(static_cast<std::size_t>(count));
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
    row.line = static_cast<std::int32_t>(table.rows.size()) + 1;
    if (!fields.empty() && IsToDoKeyword(fields.front())) {
      table.keywordRows.push_back(static_cast<std::int32_t>(table.rows.size()));
    }
    table.rows.push_back(row);
  }
  return table;
}

RowTable TableOfText(std::string_view bytes, LineCoding coding) {
  LineScan scan = ScanOfBytes(bytes);
  TableSize size = CountRows(&scan, coding);
  RestartLineScan(&scan);
  // The rows' text is copied out of the bytes, as the block reader copies
  // it: the table read from a file keeps the only fill that holds it in place,
  // and with it the speed of that one.
  RowTable table = AllocTable(nullptr, size, false);
  FillRows<false>(&scan.whole, coding, size.rows, &table);
  return table;
}

TableRead CreateTable(DebugLog* log, FileHandle source, RowTable* table, LineCoding coding) {
  Trace(log, " Inside CreateTable.\n");
  TableLines lines;
  lines.scan =
      StartLineScan(source.get(), "Insufficient memory available for read_line in NumOfLines");
  bool rewound = true;
  TableSize size = NumOfLines(&lines, log, coding, &rewound);
  // After a failed rewind the caller turns tracing off: nothing of this read
  // may reach the log before it does.
  if (!rewound) log = nullptr;
  RowTable filled = FilledTable(log, &lines.scan, size, coding);
  if (std::ferror(source.get()) && !lines.readError.failed()) lines.readError = LastStreamError();
  std::int64_t count = static_cast<std::int64_t>(filled.rows.size());
  (coding == LineCoding::kScrambled ? configRowCount : toDoRowCount) = count;
  source.reset();
  *table = std::move(filled);
  Trace(log, " Outside CreateTable.\n");
  return {count, !rewound, lines.readError};
}

void FreeTableMemory(DebugLog* log, RowTable* table, std::int64_t count) {
  Trace(log, " Inside FreeTableMemory.\n");
  // The count is the one CreateTable returned, so it never exceeds the rows held.
  (void)count;
  *table = RowTable();
  Trace(log, " Outside FreeTableMemory.\n");
}
