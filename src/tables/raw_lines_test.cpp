#include "tables/raw_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/file_system.h"
#include "base/stream_text.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

Lines ReadBack(const std::string& bytes) {
  TempDir dir("zelkrun-raw-lines-");
  std::filesystem::path path = dir.path / "lines.txt";
  std::ofstream(path, std::ios::binary) << bytes;
  Lines lines;
  FileHandle file = OpenFile(path.string(), "r").value;
  EXPECT_TRUE(file != nullptr);
  if (file) {
    EXPECT_FALSE(ReadRawLines(file.get(), &lines).failed());
  }
  return lines;
}

TEST(RawLines, LinesAsTheyStandWithoutTheirLineEnds) {
  const std::string longLine(3000, 'q');
  struct Case {
    const char* what;
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"empty file", "", {}},
      {"LF and CR LF", "a\r\n b, c \n\n# d\r\n", {"a", " b, c ", "", "# d"}},
      {"last line without line end", "a\nlast", {"a", "last"}},
      {"an empty last line is no line", "a\n", {"a"}},
      {"a lone CR stays", "a\rb\r\nc\r", {"a\rb", "c\r"}},
      // \032 is Ctrl-Z.
      {"Ctrl-Z ends the data", "a\n\032b\nc\n", {"a"}},
      {"Ctrl-Z inside a line", "ab\032cd\n", {"ab"}},
      {"long lines stay whole", longLine + "\r\n" + longLine, {longLine, longLine}},
      {"NUL is an ordinary byte", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
      {"a line longer than a read block",
       std::string(200000, 'b') + "\r\nc",
       {std::string(200000, 'b'), "c"}},
      {"CR LF where a piece of 800 characters ends",
       std::string(800, 'e') + "\r\nf\n",
       {std::string(800, 'e'), "f"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadBack(c.bytes), c.lines) << c.what;
    EXPECT_EQ(RawLinesOf(c.bytes), c.lines) << c.what << ", from the bytes";
  }
}

TEST(RawLines, EachLineIsNumberedAsTheTableNumbersItsRows) {
  TempDir dir("zelkrun-raw-lines-");
  std::filesystem::path path = dir.path / "lines.txt";
  std::ofstream(path, std::ios::binary) << std::string(1700, 'q') + "\r\n\nlast";
  FileHandle file = OpenFile(path.string(), "r").value;
  ASSERT_TRUE(file != nullptr);
  RawLineReader reader = StartRawLines(file.get());
  std::vector<std::size_t> lines;
  std::string line;
  for (;;) {
    const std::size_t number = LineOfNext(reader);
    if (!ReadRawLine(&reader, &line)) break;
    lines.push_back(number);
  }
  EXPECT_EQ(lines, (std::vector<std::size_t>{1, 2, 3}));
}

}  // namespace
