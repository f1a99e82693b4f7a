#include "tables/numbered_rows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/file_system.h"
#include "base/globals.h"
#include "base/raw_lines.h"
#include "tables/plain_config.h"
#include "tables/scramble.h"
#include "temp_dir.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows RowsOf(const RowTable& table) {
  Rows rows;
  for (const TableRow& row : table) rows.emplace_back(row.params.begin(), row.params.end());
  return rows;
}

std::vector<std::string> Scrambled(std::vector<std::string> lines) {
  for (std::string& line : lines) ScrambleLine(&line);
  return lines;
}

// The file of bytes as CreateTable and as NumberRows read it, from the same
// raw lines that the checks read.
struct BothReadings {
  Rows table;
  NumberedRows numbered;
};

BothReadings ReadBoth(const std::string& bytes, LineCoding coding) {
  TempDir dir("zelkrun-numbered-");
  std::filesystem::path path = dir.path / "rows.txt";
  std::ofstream(path, std::ios::binary) << bytes;
  RowTable table;
  CreateTable(nullptr, OpenFile(path.string(), "r").value, &table, coding);
  BothReadings both{RowsOf(table), {}};
  FreeTableMemory(nullptr, &table, static_cast<std::int64_t>(table.size()));
  std::vector<std::string> lines;
  EXPECT_FALSE(ReadRawLines(OpenFile(path.string(), "r").value.get(), &lines).failed());
  both.numbered = NumberRows(lines, coding);
  return both;
}

std::string Joined(const std::vector<std::string>& lines, const char* lineEnd) {
  std::string text;
  for (const std::string& line : lines) text += line + lineEnd;
  return text;
}

TEST(NumberedRows, GivesTheReadersRowsWithTheirLines) {
  const std::string longLine =
      std::string(800, 'y') + "   # no row" + std::string(789, ' ') + "z,#w";
  const std::vector<std::string> lines = {"# comment", "",        "   ", "a, b ,,c ",
                                          longLine,    "\t# tab", ",,",  std::string("  x\0y,z", 7),
                                          "last"};
  struct Case {
    const char* what;
    LineCoding coding;
    std::string bytes;
  };
  const std::string lf = Joined(lines, "\n");
  const Case cases[] = {
      {"plain, LF", LineCoding::kPlain, lf},
      {"plain, CR LF and a last line without a line end", LineCoding::kPlain,
       Joined(lines, "\r\n").substr(0, Joined(lines, "\r\n").size() - 2)},
      {"plain, a Ctrl-Z ends the data", LineCoding::kPlain, lf.substr(0, 40) + "\x1A" + "q\n"},
      {"scrambled", LineCoding::kScrambled, Joined(Scrambled(lines), "\r\n")},
  };
  for (const Case& c : cases) {
    BothReadings both = ReadBoth(c.bytes, c.coding);
    EXPECT_EQ(RowsOf(both.numbered.table), both.table) << c.what;
    ASSERT_EQ(both.numbered.lines.size(), both.numbered.table.size()) << c.what;
  }
  // The long line gives two rows, both on line 5; the NUL cuts line 8.
  BothReadings plain = ReadBoth(lf, LineCoding::kPlain);
  EXPECT_EQ(plain.numbered.lines, (std::vector<int>{4, 5, 5, 6, 7, 8, 9}));
  EXPECT_EQ(RowsOf(plain.numbered.table)[5], (std::vector<std::string>{"x"}));
}

TEST(PlainConfig, APlainTextFileIsToldFromAScrambledOne) {
  const std::vector<std::string> config = {"# video", "Definition,video,variant,program",
                                           "video,default,video"};
  struct Case {
    const char* what;
    std::vector<std::string> stored;
    std::optional<int> line;
  };
  const Case cases[] = {
      {"written as plain text", config, 2},
      {"scrambled", Scrambled(config), std::nullopt},
      {"no Definition row either way", {"a,b", "c"}, std::nullopt},
      {"empty", {}, std::nullopt},
      {"a Definition row each way: a scrambled file",
       {Scrambled({"Definition,x"})[0], "Definition,y"},
       std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainTextDefinitionLine(c.stored), c.line) << c.what;
}

}  // namespace
