#include "tables/row_table.h"

#include <algorithm>
#include <string>

#include "base/debug_log.h"
#include "base/fatal.h"
#include "base/globals.h"
#include "tables/line_rule.h"

namespace {

// Reads lines from source by the line rule until one is a data line; its text
// goes into text. False when the data ends first.
bool NextDataLine(std::FILE* source, int scrambled, std::string& readLine, std::string& text) {
  while (ReadTextLine(source, LINE_MAX_CHARS, readLine)) {
    std::optional<std::string> data = DataLineText(readLine, scrambled);
    if (data) {
      text = std::move(*data);
      return true;
    }
  }
  return false;
}

void FillRow(const std::string& text, TableRow* row) {
  std::vector<std::string> pieces = SplitFields(text);
  row->params = AllocPointerArray<std::string>(
      pieces.size(), "Insufficient memory available for toDoTable[seek]->params in CreateTable");
  for (std::string& piece : pieces) {
    // Every field has room for TOKEN_MAX_CHARS characters; a longer one is kept whole.
    std::string field = AllocString(
        std::max<std::size_t>(piece.size(), TOKEN_MAX_CHARS) + 1,
        "Insufficient memory available for toDoTable[seek]->params[numparam] in CreateTable");
    field.assign(piece);
    row->params.push_back(std::move(field));
  }
  row->paramCount = static_cast<std::int32_t>(row->params.size());
}

// Room for count rows; the records themselves then need no further allocation.
RowTable AllocRows(std::FILE* log, int count) {
  RowTable rows;
  try {
    rows.reserve(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    Trace(log, " Unable to allocate memory for toDoTable in CreateTable.\n");
    FatalExit(" Unable to allocate memory for toDoTable.");
  }
  return rows;
}

}  // namespace

const std::string& Field(const TableRow& row, int k) {
  static const std::string kAbsent;
  if (k < 0 || static_cast<std::size_t>(k) >= row.params.size()) return kAbsent;
  return row.params[static_cast<std::size_t>(k)];
}

std::span<const TableRow> CountedRows(const RowTable& table, int count) {
  std::size_t rows = count > 0 ? std::min(static_cast<std::size_t>(count), table.size()) : 0;
  return std::span<const TableRow>(table).first(rows);
}

int NumOfLines(std::FILE* source, std::FILE* log, int scrambled) {
  std::string readLine =
      AllocString(LINE_MAX_CHARS + 1, "Insufficient memory available for read_line in NumOfLines");
  Trace(log, " Inside NumOfLines.\n");
  int count = 0;
  std::string text;
  while (NextDataLine(source, scrambled, readLine, text)) ++count;
  if (std::fseek(source, 0, SEEK_SET) != 0) {
    std::printf(" Fseek failed doing SEEK_SET 0 in NumOfLines.\n");
    logLevel = 0;
    return count;
  }
  Trace(log, " Outside NumOfLines.\n");
  return count;
}

int CreateTable(std::FILE* log, FileHandle source, RowTable* table, int scrambled) {
  Trace(log, " Inside CreateTable.\n");
  int count = NumOfLines(source.get(), log, scrambled);
  RowTable rows = AllocRows(log, count);
  std::string readLine = AllocString(LINE_MAX_CHARS + 1,
                                     "Insufficient memory available for read_line in CreateTable.");
  std::string rl =
      AllocString(LINE_MAX_CHARS + 1, "Insufficient memory available for rl in CreateTable.");
  // The filling pass stops at count rows, and also where the data ends early
  // (after a failed rewind, or a file changed between the passes): the count
  // published is then the number of rows actually filled.
  while (static_cast<int>(rows.size()) < count &&
         NextDataLine(source.get(), scrambled, readLine, rl)) {
    rows.emplace_back();
    FillRow(rl, &rows.back());
  }
  count = static_cast<int>(rows.size());
  (scrambled == 1 ? configRowCount : toDoRowCount) = count;
  source.reset();
  *table = std::move(rows);
  Trace(log, " Outside CreateTable.\n");
  return count;
}

void FreeTableMemory(std::FILE* log, RowTable* table, int count) {
  Trace(log, " Inside FreeTableMemory.\n");
  // The count is the one CreateTable returned, so it never exceeds the rows held.
  (void)count;
  table->clear();
  table->shrink_to_fit();
  Trace(log, " Outside FreeTableMemory.\n");
}
