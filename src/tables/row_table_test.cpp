#include "tables/row_table.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>

#include "base/fatal.h"
#include "base/file_system.h"
#include "base/globals.h"
#include "base/stream_text.h"
#include "tables/line_rule.h"
#include "tables/scramble.h"
#include "tables/todo_rows.h"
#include "temp_dir.h"
#include "test_files.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows ReadRows(const std::string& bytes, LineCoding coding = LineCoding::kPlain) {
  TempDir dir("zelkrun-rows-");
  std::filesystem::path path = dir.path / "rows.txt";
  std::ofstream(path, std::ios::binary) << bytes;
  RowTable table;
  int count = static_cast<int>(
      CreateTable(nullptr, OpenFile(path.string(), "r").value, &table, coding).count);
  EXPECT_EQ(count, static_cast<int>(table.size()));
  EXPECT_EQ(count, coding == LineCoding::kScrambled ? configRowCount : toDoRowCount);
  Rows rows;
  std::vector<std::int32_t> keywordRows;
  for (const TableRow& row : table) {
    EXPECT_EQ(row.paramCount, static_cast<int>(row.params.size()));
    if (!row.params.empty() && IsToDoKeyword(row.params[0]))
      keywordRows.push_back(static_cast<std::int32_t>(rows.size()));
    rows.emplace_back(row.params.begin(), row.params.end());
  }
  EXPECT_EQ(table.keywordRows, keywordRows);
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
      {"keyword rows among others",
       "a\nstart\nx\nlogfile,l\nversion,\n configure\nENDconfigure\nconfigfile,c\n"
       "decryptConfigurationFile\nstarts\n",
       {{"a"},
        {"start"},
        {"x"},
        {"logfile", "l"},
        {"version"},
        {"configure"},
        {"ENDconfigure"},
        {"configfile", "c"},
        {"decryptConfigurationFile"},
        {"starts"}}},
  };
  // Behind comment lines of more than 64 KiB the same bytes are read whole.
  std::string comments;
  while (comments.size() < 70000) comments += "#" + std::string(98, 'c') + "\n";
  for (const Case& c : cases) {
    EXPECT_EQ(ReadRows(c.bytes), c.expected) << c.what;
    EXPECT_EQ(ReadRows(comments + c.bytes), c.expected) << c.what << ", read whole";
  }
}

TEST(RowTable, ScrambledLinesAreDecodedBeforeTheLineRule) {
  std::string bytes;
  for (std::string line :
       {"Definition,video,size", "  # a comment", "", "video,default,v.exe,-s"}) {
    ScrambleLine(&line);
    bytes += line + "\r\n";
  }
  EXPECT_EQ(ReadRows(bytes, LineCoding::kScrambled),
            (Rows{{"Definition", "video", "size"}, {"video", "default", "v.exe", "-s"}}));
}

// The rows of bytes as a reader of one character at a time gives them.
Rows RowsCharByChar(const std::string& bytes, LineCoding coding) {
  TempDir dir("zelkrun-rows-");
  std::filesystem::path path = dir.path / "rows.txt";
  std::ofstream(path, std::ios::binary) << bytes;
  FileHandle file = OpenFile(path.string(), "r").value;
  Rows rows;
  std::string line;
  while (ReadTextLine(file.get(), LINE_MAX_CHARS, line)) {
    if (line.back() == '\n') line.pop_back();
    line.resize(std::min(line.size(), line.find('\0')));
    std::optional<std::string_view> text = DataLineText(line, coding);
    if (!text) continue;
    rows.emplace_back();
    std::size_t pos = 0;
    while (std::optional<std::string_view> field = NextField(*text, &pos))
      rows.back().emplace_back(*field);
  }
  return rows;
}

TEST(RowTable, BlockReadingGivesTheRowsOfReadingCharByChar) {
  // Files of several read blocks, of lines from empty to longer than a line
  // may be, full of the bytes the line rule treats apart. The last round's
  // file is big enough that its table takes buffers of several huge pages.
  std::mt19937 random(2024);
  const std::string alphabet = std::string("aab ,#\r\r\n\t") + std::string(1, '\0');
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    std::string bytes;
    // Rounds 6 and 7 are smaller than a file read whole.
    const std::size_t fileBytes = round == 5 ? 5000000 : round >= 6 ? 60000 : 700000;
    while (bytes.size() < fileBytes) {
      std::size_t length = random() % 4 == 0 ? 780 + random() % 60 : random() % 60;
      for (std::size_t i = 0; i < length; ++i)
        bytes.push_back(alphabet[random() % alphabet.size()]);
      bytes += random() % 3 == 0 ? "\r\n" : "\n";
    }
    // A Ctrl-Z somewhere in the second half of the later rounds' files.
    if (round == 4 || round == 5 || round == 7)
      bytes[bytes.size() / 2 + random() % (bytes.size() / 2)] = '\032';
    LineCoding coding = round % 2 == 1 ? LineCoding::kScrambled : LineCoding::kPlain;
    Rows expected = RowsCharByChar(bytes, coding);
    EXPECT_GT(expected.size(), round >= 6 ? 100u : 1000u);
    EXPECT_EQ(ReadRows(bytes, coding), expected);
  }
}

TEST(RowTable, AFreshTableIsReleasedWithoutRows) {
  RowTable never;
  FreeTableMemory(nullptr, &never, 0);
  EXPECT_TRUE(never.empty());
}

TEST(RowTable, MoreRowsThanASigned32BitCountHoldsFailAsATableThatCannotBeHad) {
  TempDir dir("zelkrun-rows-");
  const std::filesystem::path logPath = dir.path / "log.txt";
  // 2^32 + 3 rows must not pass as the 3 that a 32-bit count would keep.
  for (std::int64_t count : {kMaxTableRows + 1, (std::int64_t{1} << 32) + 3}) {
    SCOPED_TRACE(count);
    RowTable table;
    DebugLog log = FileLog(OpenFile(logPath.string(), "w").value, 1, logPath.string());
    const char* message = nullptr;
    try {
      AllocRows(&log, count, &table);
    } catch (const OutOfMemory& failure) {
      message = failure.message;
    }
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message, " Unable to allocate memory for toDoTable.");
    CloseLog(&log);
    EXPECT_EQ(ReadBytes(logPath), " Unable to allocate memory for toDoTable in CreateTable.\r\n");
  }
  RowTable small;
  AllocRows(nullptr, 3, &small);
  EXPECT_GE(small.rows.capacity(), 3u);
}

TEST(RowTable, AReadThatFailsIsToldAndNotTakenForTheEnd) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a file whose reading fails (/proc/self/mem)";
#else
  RowTable table;
  TableRead read = CreateTable(nullptr, OpenFile("/proc/self/mem", "r").value, &table, LineCoding::kPlain);
  EXPECT_EQ(read.readError.code, EIO);
  EXPECT_FALSE(read.rewindFailed);

  TempDir dir("zelkrun-rows-");
  WriteBytes(dir.path / "rows.txt", "a,b\n");
  read = CreateTable(nullptr, OpenFile((dir.path / "rows.txt").string(), "r").value, &table, LineCoding::kPlain);
  EXPECT_FALSE(read.readError.failed());
  EXPECT_EQ(read.count, 1);
#endif
}

TEST(LineRule, SplitWordsSeparatesAtBlanksOnly) {
  EXPECT_EQ(SplitWords("  video   fast extra "),
            (std::vector<std::string_view>{"video", "fast", "extra"}));
  EXPECT_EQ(SplitWords("size\t2"), (std::vector<std::string_view>{"size\t2"}));
  EXPECT_TRUE(SplitWords("   ").empty());
}

}  // namespace
