// The row table reader on any bytes: plain, coding, from a stream whose
// rewind fails, and from a file that changes between its two passes. Besides
// what the sanitizers catch, every table must keep the reader's promises, and
// its rows, each on its line of the file, must be those that a reader of one
// character at a time finds by the line rule, also from the bytes in memory
// (TableOfText). Its two ways of finding lines are held against each other in
// reader_paths_fuzzer.cpp.
// The inputs are read from memory (memory_file.h): the target is about the
// reader, not the file system, which the whole-run target covers.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/globals.h"
#include "base/stream_text.h"
#include "fuzz_files.h"
#include "fuzz_target.h"
#include "memory_file.h"
#include "tables/file_lines.h"
#include "tables/line_rule.h"
#include "tables/row_table.h"
#include "tables/scramble.h"
#include "text_by_char.h"

namespace {

// Checks what every consumer of a table relies on.
void CheckTable(const RowTable& table, long long count, LineCoding coding) {
  FuzzCheck(count == static_cast<long long>(table.size()), "the count is the rows held");
  FuzzCheck(count == (coding == LineCoding::kScrambled ? configRowCount : toDoRowCount),
            "the count published is the count returned");
  for (const TableRow& row : table) {
    FuzzCheck(row.paramCount == static_cast<long long>(row.params.size()),
              "paramCount is the number of fields");
    for (std::string_view field : row.params) {
      FuzzCheck(field.find_first_of(std::string_view(",\n\0", 3)) == std::string_view::npos,
                "no field holds a comma, a line feed or a NUL");
      FuzzCheck(field.empty() || field.front() != ' ', "no field begins with a blank");
      FuzzCheck(field.size() <= static_cast<std::size_t>(LINE_MAX_CHARS),
                "no field is longer than a line");
    }
  }
}

// A checked table; FreeTableMemory releases it when the caller is done.
RowTable ReadTable(FileHandle source, LineCoding coding) {
  RowTable table;
  auto count = CreateTable(nullptr, std::move(source), &table, coding).count;
  CheckTable(table, count, coding);
  return table;
}

RowTable ReadMemoryTable(MemoryFile* file, LineCoding coding) {
  FileHandle source = OpenMemoryFile(file);
  FuzzCheck(source != nullptr, "the input file opens");
  return ReadTable(std::move(source), coding);
}

bool SameRow(const TableRow& a, const TableRow& b) {
  return std::equal(a.params.begin(), a.params.end(), b.params.begin(), b.params.end());
}

bool SameRowOnSameLine(const TableRow& a, const TableRow& b) {
  return a.line == b.line && SameRow(a, b);
}

// A row as the line rule makes it from a line read one character at a time.
struct ReferenceRow {
  std::vector<std::string> fields;
  int line = 0;
};

std::vector<ReferenceRow> RowsCharByChar(MemoryFile* input, LineCoding coding) {
  FileHandle file = OpenMemoryFile(input);
  FuzzCheck(file != nullptr, "the input file opens");
  std::vector<ReferenceRow> rows;
  for (PieceByChar& piece : PiecesByChar(file.get(), LINE_MAX_CHARS)) {
    std::optional<std::string_view> text = DataLineText(piece.text, coding);
    if (!text) continue;
    ReferenceRow row{{}, piece.line};
    std::size_t pos = 0;
    while (std::optional<std::string_view> field = NextField(*text, &pos))
      row.fields.emplace_back(*field);
    rows.push_back(std::move(row));
  }
  return rows;
}

bool SameAsReference(const RowTable& table, const std::vector<ReferenceRow>& reference) {
  return std::equal(table.begin(), table.end(), reference.begin(), reference.end(),
                    [](const TableRow& row, const ReferenceRow& expected) {
                      return row.line == expected.line &&
                             std::equal(row.params.begin(), row.params.end(),
                                        expected.fields.begin(), expected.fields.end());
                    });
}

// The rows of file, read as a file, on their lines; and so from its bytes.
void RowsOnTheirLines(const RowTable& table, MemoryFile* file, LineCoding coding) {
  FuzzCheck(SameAsReference(table, RowsCharByChar(file, coding)),
            "the rows on their lines are those read one character at a time");
  const RowTable ofText = TableOfText(file->bytes, coding);
  FuzzCheck(std::equal(ofText.begin(), ofText.end(), table.begin(), table.end(), SameRowOnSameLine),
            "the bytes of a file give the rows of the file on the same lines");
}

// Whether the rows of part are the first rows of whole, field for field.
bool FirstRowsOf(const RowTable& part, const RowTable& whole) {
  return part.size() <= whole.size() &&
         std::equal(part.begin(), part.end(), whole.begin(), SameRow);
}

// Plain lines read the same once stored scrambled when no byte of them is
// special to the reader, as plain text or scrambled.
bool StoresScrambledAsItReads(std::string_view input) {
  for (std::size_t pos = 0; pos <= input.size();) {
    std::size_t end = std::min(input.find('\n', pos), input.size());
    std::string_view line = input.substr(pos, end - pos);
    if (line.find_first_of(std::string_view("\r\x1a\0", 3)) != std::string_view::npos ||
        !CanStoreScrambled(line)) {
      return false;
    }
    pos = end + 1;
  }
  return true;
}

// Every line coding, the line feeds between them kept.
std::string StoredLines(std::string_view input) {
  std::string stored(input);
  ScrambleLine(&stored);
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] == '\n') stored[i] = '\n';
  }
  return stored;
}

void PlainAndScrambled(std::string_view input) {
  static MemoryFile plainFile;
  SetMemoryFile(&plainFile, input);
  RowTable plain = ReadMemoryTable(&plainFile, LineCoding::kPlain);
  RowsOnTheirLines(plain, &plainFile, LineCoding::kPlain);
  static MemoryFile storedFile;
  SetMemoryFile(&storedFile, StoredLines(input));
  RowTable unscrambled = ReadMemoryTable(&storedFile, LineCoding::kScrambled);
  RowsOnTheirLines(unscrambled, &storedFile, LineCoding::kScrambled);
  if (StoresScrambledAsItReads(input)) {
    FuzzCheck(unscrambled.size() == plain.size() && FirstRowsOf(unscrambled, plain),
              "a scrambled file reads as its plain form");
  }
  FreeTableMemory(nullptr, &unscrambled, static_cast<long long>(unscrambled.size()));
  FreeTableMemory(nullptr, &plain, static_cast<long long>(plain.size()));
}

// The counting pass finds nothing to rewind to; the filling pass then finds
// the end of the data at once.
void RewindFails(std::string_view input) {
  std::size_t kept = 0;
  FileHandle source = UnseekableStream(input, &kept);
  FuzzCheck(source != nullptr, "a pipe can be made");
  RowTable rows = ReadTable(std::move(source), LineCoding::kPlain);
  FuzzCheck(rows.empty(), "after a failed rewind no row is filled");
}

// The whole first version is in the stream's buffer before the file is
// rewritten: the counting pass reads the first version, the rewind drops the
// buffer, and the filling pass reads the second.
void ChangesBetweenPasses(std::string_view first, std::string_view second) {
  static MemoryFile secondFile;
  SetMemoryFile(&secondFile, second);
  RowTable secondRows = ReadMemoryTable(&secondFile, LineCoding::kPlain);

  static MemoryFile changing;
  SetMemoryFile(&changing, first);
  FileHandle source = OpenMemoryFile(&changing);
  FuzzCheck(source != nullptr, "the input file opens");
  std::vector<char> buffer(first.size() + 1);
  std::setvbuf(source.get(), buffer.data(), _IOFBF, buffer.size());
  int c = std::getc(source.get());
  if (c != EOF) std::ungetc(c, source.get());
  SetMemoryFile(&changing, second);

  RowTable rows = ReadTable(std::move(source), LineCoding::kPlain);
  // A file of kWholeFileMinBytes or more is read once, by the counting pass:
  // what changes after that never reaches its table.
  if (second.size() >= kWholeFileMinBytes) return;
  FuzzCheck(FirstRowsOf(rows, secondRows),
            "the rows filled are the first rows of what the file holds then");
  FreeTableMemory(nullptr, &rows, static_cast<long long>(rows.size()));
  FreeTableMemory(nullptr, &secondRows, static_cast<long long>(secondRows.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = InputText(data, size);
  PlainAndScrambled(input);
  RewindFails(input);
  ToDoAndConfig parts = SplitInput(input);
  ChangesBetweenPasses(parts.toDo, parts.hasConfig ? parts.config : input.substr(size / 2));
  return 0;
}
