#include "tables/row_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/globals.h"
#include "tables/line_rule.h"
#include "tables/scramble.h"
#include "temp_dir.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows ReadRows(const std::string& bytes, int scrambled = 0) {
  TempDir dir("zelkrun-rows-");
  std::filesystem::path path = dir.path / "rows.txt";
  std::ofstream(path, std::ios::binary) << bytes;
  RowTable table;
  int count = CreateTable(nullptr, OpenFile(path.string(), "r"), &table, scrambled);
  EXPECT_EQ(count, static_cast<int>(table.size()));
  EXPECT_EQ(count, scrambled ? configRowCount : toDoRowCount);
  Rows rows;
  for (const TableRow& row : table) {
    EXPECT_EQ(row.paramCount, static_cast<int>(row.params.size()));
    rows.push_back(row.params);
  }
  FreeTableMemory(nullptr, &table, count);
  EXPECT_TRUE(table.empty());
  return rows;
}

TEST(RowTable, LineRuleAndFieldSplitting) {
  const std::string line800(800, 'x');
  const std::string line1000 = std::string(800, 'y') + std::string(200, 'z');
  struct Case {
    const char* what;
    std::string bytes;
    Rows expected;
  };
  const Case cases[] = {
      {"empty file", "", {}},
      {"comments and blank lines", "# c\n\n   \n   # blank-led comment\n", {}},
      {"tab before # is data", "\t# x\n", {{"\t# x"}}},
      {"# inside a field", "a,#b\n", {{"a", "#b"}}},
      {"runs of commas and edge commas", ",,a,,,b,\n", {{"a", "b"}}},
      {"a line of commas only", ",\n,,,\n", {{}, {}}},
      {"leading blanks go, trailing stay", " a , b ,, c \n", {{"a ", "b ", "c "}}},
      {"a field of blanks is empty", "a, ,b\n", {{"a", "", "b"}}},
      {"CR LF reads as LF", "start\r\nvideo,x\r\n", {{"start"}, {"video", "x"}}},
      {"a lone CR stays", "a\rb,c\r\n", {{"a\rb", "c"}}},
      {"CR at the end of the file stays", "a\r", {{"a\r"}}},
      // \032 is Ctrl-Z.
      {"Ctrl-Z ends the data", "a\n\032b\nc\n", {{"a"}}},
      {"Ctrl-Z inside a line", "ab\032cd\n", {{"ab"}}},
      {"last line without line end", "a\nlast,line", {{"a"}, {"last", "line"}}},
      {"800 characters and the line feed", line800 + "\n", {{line800}}},
      {"1000 characters give two rows",
       line1000 + "\n",
       {{std::string(800, 'y')}, {std::string(200, 'z')}}},
      {"800 characters and CR LF", line800 + "\r\n", {{line800}}},
      {"CR LF counts as one character of the 800",
       std::string(799, 'x') + "\r\n" + "b\n",
       {{std::string(799, 'x')}, {"b"}}},
      {"a lone CR as the 800th character stays",
       std::string(799, 'x') + "\rb\n",
       {{std::string(799, 'x') + "\r"}, {"b"}}},
      {"a piece of a long line may be a comment", std::string(800, ' ') + "#x\n", {}},
      {"NUL ends the text of a line", std::string("ab\0,cd\nef\n", 10), {{"ab"}, {"ef"}}},
      {"long fields are kept whole", std::string(150, 'f') + "\n", {{std::string(150, 'f')}}},
      {"start with a blank is kept", "start \n", {{"start "}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadRows(c.bytes), c.expected) << c.what;
  }
}

TEST(RowTable, ScrambledLinesAreDecodedBeforeTheLineRule) {
  std::string bytes;
  for (std::string line :
       {"Definition,video,size", "  # a comment", "", "video,default,v.exe,-s"}) {
    ScrambleLine(&line);
    bytes += line + "\r\n";
  }
  EXPECT_EQ(ReadRows(bytes, 1),
            (Rows{{"Definition", "video", "size"}, {"video", "default", "v.exe", "-s"}}));
}

TEST(RowTable, AFreshTableIsReleasedWithoutRows) {
  RowTable never;
  FreeTableMemory(nullptr, &never, 0);
  EXPECT_TRUE(never.empty());
}

TEST(LineRule, SplitWordsSeparatesAtBlanksOnly) {
  EXPECT_EQ(SplitWords("  video   fast extra "),
            (std::vector<std::string_view>{"video", "fast", "extra"}));
  EXPECT_EQ(SplitWords("size\t2"), (std::vector<std::string_view>{"size\t2"}));
  EXPECT_TRUE(SplitWords("   ").empty());
}

}  // namespace
