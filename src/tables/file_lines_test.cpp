#include "tables/file_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "base/stream_text.h"
#include "tables/field_split.h"
#include "tables/line_reader.h"
#include "temp_dir.h"

namespace {

// Random bytes in which the bytes that the masks look for are frequent.
std::string RandomBytes(std::mt19937* random, std::size_t size, const std::string& alphabet) {
  std::string bytes(size, '\0');
  for (char& c : bytes) c = alphabet[(*random)() % alphabet.size()];
  return bytes;
}

std::uint64_t MaskByLooking(const std::string& chunk, char wanted) {
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < 64; ++i) {
    if (chunk[i] == wanted) mask |= std::uint64_t{1} << i;
  }
  return mask;
}

TEST(ByteMasks, EveryFormGivesTheBytesThatALookAtEachFinds) {
  std::mt19937 random(16);
  const std::string alphabet = std::string("\n\n,, a\r\x1a\xff", 10) + std::string(1, '\0');
  for (int round = 0; round < 2000; ++round) {
    // One byte more, so that the loads are not all aligned.
    std::string buffer = RandomBytes(&random, 65, alphabet);
    const char* chunk = buffer.data() + round % 2;
    std::string bytes(chunk, 64);
    const LineMasks lines{MaskByLooking(bytes, '\n'),
                          MaskByLooking(bytes, '\0') | MaskByLooking(bytes, '\x1a')};
    const FieldMasks fields{MaskByLooking(bytes, ','), MaskByLooking(bytes, ' ')};
    for (const LineMasks& got : {PortableLineMasks(chunk), LineMasksOf(chunk)}) {
      EXPECT_EQ(got.lineFeeds, lines.lineFeeds);
      EXPECT_EQ(got.stops, lines.stops);
    }
    for (const FieldMasks& got : {PortableFieldMasks(chunk), FieldMasksOf(chunk)}) {
      EXPECT_EQ(got.commas, fields.commas);
      EXPECT_EQ(got.blanks, fields.blanks);
    }
#if defined(__SSE2__)
    EXPECT_EQ(Sse2LineMasks(chunk).lineFeeds, lines.lineFeeds);
    EXPECT_EQ(Sse2FieldMasks(chunk).blanks, fields.blanks);
#endif
  }
}

TEST(FieldSplit, SplitsAsNextFieldDoes) {
  std::mt19937 random(17);
  for (int round = 0; round < 20000; ++round) {
    std::size_t size = 1 + random() % 80;
    std::string line = RandomBytes(&random, size, round % 2 ? ",, ab" : ",  abcdefgh");
    if (line[0] == ' ') line[0] = 'x';  // a data line begins with no blank
    std::string buffer = line + std::string(kReadPadding, ',');
    std::vector<FieldSpan> spans(MaxFields(size));
    FieldSpan* end = SplitFields(std::string_view(buffer.data(), size), spans.data());
    std::vector<std::string_view> got;
    for (FieldSpan* span = spans.data(); span != end; ++span)
      got.push_back(std::string_view(line).substr(span->start, span->size));
    std::vector<std::string_view> expected;
    std::size_t pos = 0;
    while (std::optional<std::string_view> field = NextField(line, &pos))
      expected.push_back(*field);
    EXPECT_EQ(got, expected) << '"' << line << '"';
  }
}

std::string WriteFile(const TempDir& dir, const std::string& bytes) {
  std::string path = (dir.path / "lines.txt").string();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Every line as the block reader gives it, each changed in place once given,
// as the filling pass of a scrambled file changes it.
std::vector<std::string> BlockReaderLines(const std::string& path) {
  FileHandle file = OpenFile(path, "r").value;
  LineReader reader = StartLineReader(file.get(), "no memory");
  std::vector<std::string> lines;
  while (std::optional<std::span<char>> line = NextLine(&reader)) {
    lines.emplace_back(line->begin(), line->end());
    for (char& c : *line) c = '\n';
  }
  return lines;
}

// The lines of the whole file; each changed in place once given when
// changeInPlace, as the filling pass does, never by the counting pass.
std::vector<std::string> WholeFileLines(FileLines* whole, bool changeInPlace) {
  std::vector<std::string> lines;
  while (std::optional<std::span<char>> line = NextLine(whole)) {
    lines.emplace_back(line->begin(), line->end());
    if (changeInPlace) {
      for (char& c : *line) c = '\n';
    }
  }
  return lines;
}

TEST(FileLines, FindsTheLinesOfTheBlockReaderPassAfterPass) {
  // Lines of every length up to longer than a line may be, the exact lengths
  // about the limit among them, with NULs, CRs and now and then a Ctrl-Z.
  std::mt19937 random(18);
  const std::string alphabet = std::string("aab ,#\r\r\t", 9) + std::string(1, '\0');
  const std::size_t limits[] = {63, 64, 65, 798, 799, 800, 801, 802, 1000, 1700};
  TempDir dir("zelkrun-file-lines-");
  for (int round = 0; round < 14; ++round) {
    SCOPED_TRACE(round);
    std::string bytes;
    // The last two rounds' files take several reads of the first pass.
    const std::size_t fileBytes = round >= 12 ? 2500000 : 300000;
    while (bytes.size() < fileBytes) {
      std::size_t length = random() % 5 == 0 ? limits[random() % std::size(limits)] : random() % 70;
      std::string line(length, 'x');
      // Some files with lines of plain letters only, which go 64 bytes at a time.
      if (round % 3 != 0) line = RandomBytes(&random, length, round % 3 == 1 ? "abc,  " : alphabet);
      bytes += line + (random() % 3 == 0 ? "\r\n" : "\n");
    }
    if (round % 4 == 3) bytes.pop_back();  // no line feed at the end
    if (round >= 8) bytes[bytes.size() / 2 + random() % (bytes.size() / 2)] = '\x1a';
    const std::string path = WriteFile(dir, bytes);
    std::vector<std::string> expected = BlockReaderLines(path);
    EXPECT_GT(expected.size(), 1000u);

    FileHandle file = OpenFile(path, "r").value;
    FileLines whole;
    // Less room than the file takes: a file that grew after it was looked at.
    ASSERT_TRUE(ReadAllOf(file.get(), round % 2 ? bytes.size() / 3 : bytes.size(), &whole));
    EXPECT_EQ(WholeFileLines(&whole, false), expected);
    // Without a Ctrl-Z all of it is read, also what lies past the room taken.
    if (whole.end == kNoPlace) {
      EXPECT_EQ(whole.size, bytes.size());
    }
    RestartFileLines(&whole);
    EXPECT_EQ(WholeFileLines(&whole, true), expected);
  }
}

TEST(FileLines, ACtrlZSeenAheadInTheLastBytesReadEndsTheData) {
  // A NUL sends the reader one line at a time; looking ahead from there it
  // finds a Ctrl-Z among the last bytes read, short of 64, before the file is
  // known to have ended. The data ends at the Ctrl-Z, and the reader too.
  std::string bytes;
  while (bytes.size() < 64 * 2000) bytes += "row,of,fields\n";
  bytes.resize(64 * 2000 + 40);
  bytes[bytes.size() - 820] = '\0';
  bytes[bytes.size() - 30] = '\x1a';
  TempDir dir("zelkrun-file-lines-");
  const std::string path = WriteFile(dir, bytes);
  std::vector<std::string> expected = BlockReaderLines(path);
  FileHandle file = OpenFile(path, "r").value;
  FileLines whole;
  ASSERT_TRUE(ReadAllOf(file.get(), bytes.size(), &whole));
  EXPECT_EQ(WholeFileLines(&whole, false), expected);
}

TEST(FileLines, OnlyARegularFileOfSomeSizeIsReadWhole) {
  TempDir dir("zelkrun-file-lines-");
  for (std::size_t size : {kWholeFileMinBytes - 1, kWholeFileMinBytes}) {
    FileHandle file = OpenFile(WriteFile(dir, std::string(size, 'a')), "r").value;
    FileLines whole;
    EXPECT_EQ(ReadWholeFile(file.get(), &whole), size >= kWholeFileMinBytes) << size;
  }
}

}  // namespace
