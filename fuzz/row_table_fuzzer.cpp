// The row table reader on any bytes: plain, scrambled, from a stream whose
// rewind fails, and from a file that changes between its two passes. Besides
// what the sanitizers catch, every table must keep the reader's promises.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/globals.h"
#include "fuzz_files.h"
#include "fuzz_target.h"
#include "tables/row_table.h"
#include "tables/scramble.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Checks what every consumer of a table relies on, and hands back its fields.
Rows CheckedRows(const RowTable& table, long long count, int scrambled) {
  FuzzCheck(count == static_cast<long long>(table.size()), "the count is the rows held");
  FuzzCheck(count == (scrambled == 1 ? configRowCount : toDoRowCount),
            "the count published is the count returned");
  Rows rows;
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
    rows.emplace_back(row.params.begin(), row.params.end());
  }
  return rows;
}

Rows ReadTable(FileHandle source, int scrambled) {
  RowTable table;
  auto count = CreateTable(nullptr, std::move(source), &table, scrambled).count;
  Rows rows = CheckedRows(table, count, scrambled);
  FreeTableMemory(nullptr, &table, count);
  return rows;
}

Rows ReadFileTable(const std::filesystem::path& path, int scrambled) {
  FileHandle source = OpenFile(path.string(), "r").value;
  FuzzCheck(source != nullptr, "the input file opens");
  return ReadTable(std::move(source), scrambled);
}

// A plain line reads the same once stored scrambled when no byte of it is
// special to the reader, as plain text or scrambled.
bool StoresScrambledAsItReads(std::string_view text) {
  return text.find_first_of(std::string("\r\x1a\0", 3)) == std::string_view::npos &&
         CanStoreScrambled(text);
}

void PlainAndScrambled(std::string_view input) {
  const std::filesystem::path plainPath = WorkFolder() / "plain.txt";
  WriteFileBytes(plainPath, input);
  Rows plain = ReadFileTable(plainPath, 0);

  std::string stored;
  std::size_t pos = 0;
  while (pos < input.size()) {
    std::size_t end = std::min(input.find('\n', pos), input.size());
    std::string line(input.substr(pos, end - pos));
    ScrambleLine(&line);
    stored += line;
    if (end < input.size()) stored += '\n';
    pos = end + 1;
  }
  const std::filesystem::path storedPath = WorkFolder() / "stored.txt";
  WriteFileBytes(storedPath, stored);
  Rows unscrambled = ReadFileTable(storedPath, 1);
  std::string withoutLineFeeds(input);
  std::erase(withoutLineFeeds, '\n');
  if (StoresScrambledAsItReads(withoutLineFeeds)) {
    FuzzCheck(unscrambled == plain, "a scrambled file reads as its plain form");
  }
}

// The counting pass finds nothing to rewind to; the filling pass then finds
// the end of the data at once.
void RewindFails(std::string_view input) {
  std::size_t kept = 0;
  FileHandle source = UnseekableStream(input, &kept);
  FuzzCheck(source != nullptr, "a pipe can be made");
  Rows rows = ReadTable(std::move(source), 0);
  FuzzCheck(rows.empty(), "after a failed rewind no row is filled");
}

// The whole first version is in the stream's buffer before the file on disk
// is rewritten: the counting pass reads the first version, the rewind drops
// the buffer, and the filling pass reads the second.
void ChangesBetweenPasses(std::string_view first, std::string_view second) {
  const std::filesystem::path path = WorkFolder() / "changing.txt";
  WriteFileBytes(path, first);
  Rows secondRows = [&] {
    const std::filesystem::path copy = WorkFolder() / "second.txt";
    WriteFileBytes(copy, second);
    return ReadFileTable(copy, 0);
  }();

  FileHandle source = OpenFile(path.string(), "r").value;
  FuzzCheck(source != nullptr, "the input file opens");
  std::vector<char> buffer(first.size() + 1);
  std::setvbuf(source.get(), buffer.data(), _IOFBF, buffer.size());
  int c = std::getc(source.get());
  if (c != EOF) std::ungetc(c, source.get());
  WriteFileBytes(path, second);

  Rows rows = ReadTable(std::move(source), 0);
  FuzzCheck(rows.size() <= secondRows.size(), "no more rows than the file holds at the end");
  FuzzCheck(std::equal(rows.begin(), rows.end(), secondRows.begin()),
            "the rows filled are the first rows of what the file holds then");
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
