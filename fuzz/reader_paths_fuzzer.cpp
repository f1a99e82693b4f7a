// The line scan's two ways of finding lines on any bytes: the whole-file
// reader, 64 bytes at a time as a large file's lines are found, and the block
// reader that every other file takes must give the same lines on the same
// lines of the file, on both passes; and the whole lines that the rebuild and
// the decoded copy read by the same scan must be those of a reader of one
// character at a time. The inputs are read from memory (memory_file.h).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/stream_text.h"
#include "fuzz_target.h"
#include "memory_file.h"
#include "tables/file_lines.h"
#include "tables/line_reader.h"
#include "tables/raw_lines.h"
#include "tables/scramble.h"
#include "text_by_char.h"

namespace {

// The whole-file reader, 64 bytes at a time, finds the lines that the block
// reader finds, also on its second pass over lines the first changed in place.
void ReaderPathsAgree(std::string_view input) {
  static MemoryFile blockInput;
  static MemoryFile wholeInput;
  SetMemoryFile(&blockInput, input);
  SetMemoryFile(&wholeInput, input);
  FileHandle blockFile = OpenMemoryFile(&blockInput);
  FileHandle wholeFile = OpenMemoryFile(&wholeInput);
  FuzzCheck(blockFile != nullptr && wholeFile != nullptr, "the input file opens");
  LineReader block = StartLineReader(blockFile.get(), "no memory");
  FileLines whole;
  FuzzCheck(ReadAllOf(wholeFile.get(), input.size(), &whole), "the file is read whole");
  for (int pass = 0; pass < 2; ++pass) {
    for (;;) {
      std::optional<std::span<char>> expected = NextLine(&block);
      std::optional<std::span<char>> line = NextLine(&whole);
      FuzzCheck(expected.has_value() == line.has_value(), "both readers end together");
      if (!line) break;
      FuzzCheck(std::equal(line->begin(), line->end(), expected->begin(), expected->end()),
                "both readers give the same line");
      FuzzCheck(block.lineEnds == whole.lineEnds, "both readers count the same line ends");
      if (pass == 1) UnscrambleBytes(*line);
    }
    std::fseek(blockFile.get(), 0, SEEK_SET);
    RestartLineReader(&block);
    RestartFileLines(&whole);
  }
}

// The whole lines of input, read one character at a time.
std::vector<std::string> LinesCharByChar(MemoryFile* input) {
  FileHandle file = OpenMemoryFile(input);
  FuzzCheck(file != nullptr, "the input file opens");
  std::vector<std::string> lines;
  std::string line;
  while (ReadTextLineByChar(file.get(), SIZE_MAX, line)) {
    if (line.back() == '\n') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void WholeLinesAgree(std::string_view input) {
  static MemoryFile rawInput;
  SetMemoryFile(&rawInput, input);
  const std::vector<std::string> expected = LinesCharByChar(&rawInput);
  FileHandle file = OpenMemoryFile(&rawInput);
  FuzzCheck(file != nullptr, "the input file opens");
  std::vector<std::string> lines;
  FuzzCheck(!ReadRawLines(file.get(), &lines).failed(), "a file in memory reads whole");
  FuzzCheck(lines == expected, "whole lines are those read one character at a time");
  FuzzCheck(RawLinesOf(input) == expected, "the lines of bytes read are those of the file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ReaderPathsAgree(InputText(data, size));
  WholeLinesAgree(InputText(data, size));
  return 0;
}
