#include "tables/row_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "base/fatal.h"
#include "base/file_system.h"
#include "base/globals.h"
#include "base/stream_text.h"
#include "tables/file_lines.h"
#include "tables/line_rule.h"
#include "tables/scramble.h"
#include "tables/todo_rows.h"
#include "temp_dir.h"
#include "test_files.h"
#include "text_by_char.h"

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
  // {} expects no row, while {{}, {}} expects two rows without fields. Ctrl-Z is written in octal
  // because such an escape ends after three digits; in hexadecimal the b behind it would be read
  // as another digit. The NUL case gives its length of 10, as a string made from the bare literal
  // would end at the NUL.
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
  // The comment lines have 100 bytes each, so 700 of them make 70000 bytes, more than 65536. They
  // give no rows, so both readings must end in the same expected rows.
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
  while (ReadTextLineByChar(file.get(), LINE_MAX_CHARS, line)) {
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

// The line each row of a table stands on.
std::vector<int> LinesOf(const RowTable& table) {
  std::vector<int> lines;
  for (const TableRow& row : table) lines.push_back(row.line);
  return lines;
}

Rows RowsOf(const RowTable& table) {
  Rows rows;
  for (const TableRow& row : table) rows.emplace_back(row.params.begin(), row.params.end());
  return rows;
}

// The lines of the rows of bytes read from a file, which CreateTable reads
// whole from kWholeFileMinBytes on and block by block below; the same file's
// bytes taken by TableOfText must give the same rows on the same lines.
std::vector<int> ReadLines(const std::string& bytes, LineCoding coding) {
  TempDir dir("zelkrun-rows-");
  std::filesystem::path path = dir.path / "rows.txt";
  std::ofstream(path, std::ios::binary) << bytes;
  RowTable table;
  CreateTable(nullptr, OpenFile(path.string(), "r").value, &table, coding);
  const RowTable ofText = TableOfText(bytes, coding);
  EXPECT_EQ(RowsOf(ofText), RowsOf(table));
  EXPECT_EQ(LinesOf(ofText), LinesOf(table));
  return LinesOf(table);
}

// The lines of the rows of bytes by a reader of one character at a time: a
// piece of a line is on the line after as many pieces as ended at a line feed.
std::vector<int> LinesCharByChar(const std::string& bytes, LineCoding coding) {
  TempDir dir("zelkrun-rows-");
  std::filesystem::path path = dir.path / "rows.txt";
  std::ofstream(path, std::ios::binary) << bytes;
  FileHandle file = OpenFile(path.string(), "r").value;
  std::vector<int> lines;
  for (PieceByChar& piece : PiecesByChar(file.get(), LINE_MAX_CHARS)) {
    if (DataLineText(piece.text, coding)) lines.push_back(piece.line);
  }
  return lines;
}

std::string JoinedLines(const std::vector<std::string>& lines, const char* lineEnd) {
  std::string text;
  for (const std::string& line : lines) text += line + lineEnd;
  return text;
}

TEST(RowTable, EachRowKnowsTheLineItBeginsOn) {
  const std::string longLine =
      std::string(800, 'y') + "   # no row" + std::string(789, ' ') + "z,#w";
  const std::vector<std::string> lines = {"# comment", "",        "   ", "a, b ,,c ",
                                          longLine,    "\t# tab", ",,",  std::string("  x\0y,z", 7),
                                          "last"};
  std::vector<std::string> stored = lines;
  for (std::string& line : stored) ScrambleLine(&line);
  const std::string lf = JoinedLines(lines, "\n");
  const std::string crLf = JoinedLines(lines, "\r\n");
  // Line 5 is read as three pieces: the first and the third are rows, the
  // second a comment; the NUL cuts line 8 to its first field.
  const std::vector<int> all = {4, 5, 5, 6, 7, 8, 9};
  struct Case {
    const char* what;
    std::string bytes;
    LineCoding coding;
    std::vector<int> lines;
  };
  const Case cases[] = {
      {"LF", lf, LineCoding::kPlain, all},
      {"CR LF, the last line without a line end", crLf.substr(0, crLf.size() - 2),
       LineCoding::kPlain, all},
      {"a scrambled configuration", JoinedLines(stored, "\r\n"), LineCoding::kScrambled, all},
      {"a Ctrl-Z ends the data", lf.substr(0, 40) + "\x1a" + "q\n", LineCoding::kPlain, {4, 5}},
      {"a line of exactly 800 characters: its line feed is no row of its own",
       std::string(800, 'x') + "\n" + "a\n",
       LineCoding::kPlain,
       {1, 2}},
      {"800 characters and CR LF",
       std::string(800, 'x') + "\r\n" + "a\r\n",
       LineCoding::kPlain,
       {1, 2}},
      {"1000 characters: two rows on one line",
       std::string(1000, 'x') + "\na\n",
       LineCoding::kPlain,
       {1, 1, 2}},
      {"a lone CR ends no line", "a\rb\n\rc\r\n", LineCoding::kPlain, {1, 2}},
      {"a scrambled line feed is no line end once unscrambled",
       [] {
         std::string line = "Definition,\n,x";
         std::string next = "b";
         ScrambleLine(&line);
         ScrambleLine(&next);
         return "\n" + line + "\n" + next + "\n";
       }(),
       LineCoding::kScrambled,
       {2, 3}},
      {"empty", "", LineCoding::kPlain, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadLines(c.bytes, c.coding), c.lines) << c.what;
    EXPECT_EQ(LinesCharByChar(c.bytes, c.coding), c.lines) << c.what;
  }
  // Both readers of a file count alike: the same lines read whole.
  const std::string large = JoinedLines(std::vector<std::string>(200, lf), "");
  ASSERT_GE(large.size(), kWholeFileMinBytes);
  std::vector<int> expected;
  for (int copy = 0; copy < 200; ++copy) {
    for (int line : all) expected.push_back(copy * 9 + line);
  }
  EXPECT_EQ(ReadLines(large, LineCoding::kPlain), expected);
}

TEST(RowTable, RowLinesAreThoseOfReadingCharByChar) {
  // As BlockReadingGivesTheRowsOfReadingCharByChar: files block by block and
  // read whole, of every line length about the limit, with NULs, CRs, blank
  // and comment lines, and now and then a Ctrl-Z.
  std::mt19937 random(2025);
  const std::string alphabet = std::string("aab ,#\r\r\n\t") + std::string(1, '\0');
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    std::string bytes;
    const std::size_t fileBytes = round < 2 ? 50000 : 300000;
    while (bytes.size() < fileBytes) {
      std::size_t length = random() % 4 == 0 ? 780 + random() % 60 : random() % 60;
      for (std::size_t i = 0; i < length; ++i)
        bytes.push_back(alphabet[random() % alphabet.size()]);
      bytes += random() % 3 == 0 ? "\r\n" : "\n";
    }
    if (round >= 4) bytes[bytes.size() / 2 + random() % (bytes.size() / 2)] = '\032';
    const LineCoding coding = round % 2 == 1 ? LineCoding::kScrambled : LineCoding::kPlain;
    std::vector<int> expected = LinesCharByChar(bytes, coding);
    EXPECT_GT(expected.size(), 100u);
    EXPECT_EQ(ReadLines(bytes, coding), expected);
  }
}

TEST(RowTable, TablesOfFieldsStandOneRowALine) {
  EXPECT_EQ(LinesOf(TableOfFields({{"a"}, {}, {"b", "c"}})), (std::vector<int>{1, 2, 3}));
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
  TableRead read =
      CreateTable(nullptr, OpenFile("/proc/self/mem", "r").value, &table, LineCoding::kPlain);
  EXPECT_EQ(read.readError.code, EIO);
  EXPECT_FALSE(read.rewindFailed);

  TempDir dir("zelkrun-rows-");
  WriteBytes(dir.path / "rows.txt", "a,b\n");
  read = CreateTable(nullptr, OpenFile((dir.path / "rows.txt").string(), "r").value, &table,
                     LineCoding::kPlain);
  EXPECT_FALSE(read.readError.failed());
  EXPECT_EQ(read.count, 1);
#endif
}

#ifndef _WIN32
// A stream that reads as text the first time and fails part of the way into
// the reading after a rewind: the second pass alone meets the error.
struct SecondPassFails {
  std::string text;
  std::size_t at = 0;
  bool rewound = false;
};

ssize_t ReadSecondPassFails(void* cookie, char* buffer, std::size_t size) {
  auto* source = static_cast<SecondPassFails*>(cookie);
  if (source->rewound && source->at >= 4) {
    errno = EIO;
    return -1;
  }
  std::size_t n = std::min({size, source->text.size() - source->at, source->rewound ? 4 : size});
  std::memcpy(buffer, source->text.data() + source->at, n);
  source->at += n;
  return static_cast<ssize_t>(n);
}

int SeekSecondPassFails(void* cookie, off64_t* offset, int whence) {
  auto* source = static_cast<SecondPassFails*>(cookie);
  if (whence != SEEK_SET || *offset != 0) return -1;
  source->at = 0;
  source->rewound = true;
  return 0;
}
#endif

TEST(RowTable, AReadErrorInTheSecondPassOnlyIsToldToo) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a stream of the test's own (fopencookie)";
#else
  SecondPassFails source{"start\nvideo\nvideo,default\n"};
  cookie_io_functions_t functions{ReadSecondPassFails, nullptr, SeekSecondPassFails, nullptr};
  FileHandle file(fopencookie(&source, "r", functions));
  ASSERT_NE(file, nullptr);
  RowTable table;
  TableRead read = CreateTable(nullptr, std::move(file), &table, LineCoding::kPlain);
  EXPECT_TRUE(source.rewound);
  EXPECT_FALSE(read.rewindFailed);
  EXPECT_EQ(read.readError.code, EIO);
  EXPECT_LT(table.size(), 3u);
#endif
}

TEST(LineRule, SplitWordsSeparatesAtBlanksOnly) {
  EXPECT_EQ(SplitWords("  video   fast extra "),
            (std::vector<std::string_view>{"video", "fast", "extra"}));
  // A tab is part of a word, and runs of blanks give no empty words, unlike a field of blanks
  // between commas, which is kept as an empty field.
  EXPECT_EQ(SplitWords("size\t2"), (std::vector<std::string_view>{"size\t2"}));
  EXPECT_TRUE(SplitWords("   ").empty());
}

}  // namespace
