// Reading a table file as Windows text in large blocks: the lines of the
// line rule, each at most LINE_MAX_CHARS characters, found in place in the
// block without a copy.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>

#include "tables/byte_masks.h"

struct LineReader {
  std::FILE* source = nullptr;
  // Left uninitialised: only the pages that data is read into are ever touched.
  std::unique_ptr<char[]> block;
  std::size_t blockSize = 0;
  std::size_t pos = 0;       // start of the next line in block
  std::size_t end = 0;       // end of the data read into block
  std::size_t nul = 0;       // the first NUL in block at or after the line last given, or end
  bool finished = false;     // no data after end: the end of the file, a read error or a Ctrl-Z
  std::size_t lineEnds = 0;  // the line feeds before pos: the line at pos is lineEnds + 1
};

// Where the line at start ends, by the rule of NextLine, when available bytes
// of data are there (only the first LINE_MAX_CHARS + 2 are looked at): its
// size without its line feed and a CR before it, not yet cut at a NUL, and
// the bytes it takes, the line feed included.
struct LineExtent {
  std::size_t size = 0;
  std::size_t advance = 0;
  // Whether it ends at a line feed: else LINE_MAX_CHARS characters or the
  // data's end end it, and the next line read goes on with the same line.
  bool endsLine() const { return advance > size; }
};
LineExtent FindLine(const char* start, std::size_t available);

// A reader of source from its current position, with its block allocated;
// throws OutOfMemory{message} when memory cannot be had.
LineReader StartLineReader(std::FILE* source, const char* message);

// The same; throws std::bad_alloc, for a caller that knows what it must undo.
LineReader StartLineReader(std::FILE* source);

// Starts over at the beginning of the file, after source was rewound.
void RestartLineReader(LineReader* reader);

// The next line: the characters up to and including the next line feed, a CR
// directly before it counting as part of it, but at most LINE_MAX_CHARS
// characters. Given back without its line feed and that CR and cut at its
// first NUL, as a span of the block that the caller may change in place until
// the next call. Nothing when the data has ended.
std::optional<std::span<char>> NextLine(LineReader* reader);

// The next line as NextLine finds it, but not cut at a NUL, and whether it
// ends its line of the file (endsLine): the pieces of one line of the file,
// for the readers that take lines whole however long they are.
struct LinePiece {
  std::span<char> text;
  bool endsLine = false;
};
std::optional<LinePiece> NextPiece(LineReader* reader);
