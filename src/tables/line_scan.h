// The line scan of a table file, the one reader of its lines: the
// whole-file reader (64 bytes at a time, with SSE2 masks where the compiler
// offers them) for a regular file of some size or bytes already read, the
// block reader (its portable twin) for every other file. Both give the same
// lines by the same rule (NextLine), and count the same line ends (lineEnds).
// A pass over the file takes the reader that the scan holds once (isWhole)
// and asks it for every line, so that its loop holds that reader's own code.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "tables/file_lines.h"
#include "tables/line_reader.h"

struct LineScan {
  LineReader block;
  FileLines whole;
  bool isWhole = false;
};

// A scan of source from its current position, block by block until
// ReadWholeIfWorth decides otherwise; throws OutOfMemory{message} when the
// block cannot be had.
inline LineScan StartLineScan(std::FILE* source, const char* message) {
  LineScan scan;
  scan.block = StartLineReader(source, message);
  return scan;
}

// Reads the source whole when that is worth it (ReadWholeFile); before the
// first line is taken.
inline void ReadWholeIfWorth(LineScan* scan) {
  scan->isWhole = ReadWholeFile(scan->block.source, &scan->whole);
}

// A scan of bytes already read, as a file of them would give; throws
// std::bad_alloc when their copy cannot be had.
inline LineScan ScanOfBytes(std::string_view bytes) {
  LineScan scan;
  ReadFromBytes(bytes, &scan.whole);
  scan.isWhole = true;
  return scan;
}

// Starts over at the first line, after the source was rewound.
inline void RestartLineScan(LineScan* scan) {
  if (scan->isWhole) {
    RestartFileLines(&scan->whole);
  } else {
    RestartLineReader(&scan->block);
  }
}
