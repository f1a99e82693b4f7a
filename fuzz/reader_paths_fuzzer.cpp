// The reader's two ways of finding lines on any bytes: the whole-file reader,
// 64 bytes at a time as a large file's lines are found, and the block reader
// that every other file takes must give the same lines, on both passes. The
// inputs are read from memory (memory_file.h).
#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

#include "base/stream_text.h"
#include "fuzz_target.h"
#include "memory_file.h"
#include "tables/file_lines.h"
#include "tables/line_reader.h"
#include "tables/scramble.h"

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
      if (pass == 1) UnscrambleBytes(*line);
    }
    std::fseek(blockFile.get(), 0, SEEK_SET);
    RestartLineReader(&block);
    RestartFileLines(&whole);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ReaderPathsAgree(InputText(data, size));
  return 0;
}
