// A table file of some size read whole into one buffer, and its lines found
// in place by the rule of NextLine, 64 bytes at a time. Both passes of the
// reader walk the same buffer, and the rows' text stays in it. The first pass
// reads the file a piece at a time as it walks it, so that it finds each
// piece still in the cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/globals.h"
#include "base/large_memory.h"
#include "tables/byte_masks.h"

// The smallest file read whole: below it, the block reader touches no more
// memory than the file needs anyway, and a small file costs one read.
inline constexpr std::size_t kWholeFileMinBytes = std::size_t{1} << 16;

inline constexpr std::size_t kNoPlace = static_cast<std::size_t>(-1);

struct FileLines {
  std::FILE* source = nullptr;
  // The file's bytes, then at least kReadPadding bytes that are never data.
  std::vector<char, LargeAllocator<char>> bytes;
  std::size_t size = 0;        // the bytes read from the file so far
  bool finished = false;       // nothing more to read: the end of the file or a read error
  std::size_t end = kNoPlace;  // the first Ctrl-Z, where the data ends, once found
  std::size_t clearTo = 0;     // no Ctrl-Z lies before this
  std::size_t pos = 0;         // start of the next line
  // Lines that start before this are found one at a time, as the block
  // reader finds them: those near a NUL, a Ctrl-Z, a line too long, the end.
  std::size_t perLineUntil = 0;
  std::size_t nextChunk = 0;    // the next 64 bytes to look at
  std::size_t chunk = 0;        // the 64 bytes whose line feeds are pending
  std::uint64_t lineFeeds = 0;  // line feeds of chunk at or after pos, not yet given
  std::size_t lineEnds = 0;     // the line feeds before pos: the line at pos is lineEnds + 1
};

// Makes *lines the reader of source, from its current position to its end,
// when it is a regular file of at least kWholeFileMinBytes; false, with
// nothing read, when it is not or the memory cannot be had. Memory for a
// file that grew after its size was taken ends the run as the block
// reader's does (OutOfMemory).
bool ReadWholeFile(std::FILE* source, FileLines* lines);

// Makes *lines the reader of source from its current position to its end,
// whatever it is, with room taken for expected bytes first; false when that
// room cannot be had. What ReadWholeFile does once it has decided.
bool ReadAllOf(std::FILE* source, std::size_t expected, FileLines* lines);

// Makes *lines the reader of bytes, a file's bytes already read, copied in;
// throws std::bad_alloc when they cannot be.
void ReadFromBytes(std::string_view bytes, FileLines* lines);

// Reads the next piece of the file into the buffer; nothing once finished or
// once a Ctrl-Z has ended the data.
void ReadMore(FileLines* lines);

// Starts over at the first line.
void RestartFileLines(FileLines* lines);

// The next line by the rule of NextLine (line_reader.h): without its line
// feed and a CR before it, cut at its first NUL, as a span of the buffer that
// the caller may change in place. Nothing when the data has ended.
std::optional<std::span<char>> NextLine(FileLines* lines);

// The next line found one at a time; what NextLine falls back to.
std::optional<std::span<char>> NextLineOneByOne(FileLines* lines);

inline std::optional<std::span<char>> NextLine(FileLines* lines) {
  for (;;) {
    if (lines->pos < lines->perLineUntil) return NextLineOneByOne(lines);
    char* data = lines->bytes.data();
    while (lines->lineFeeds == 0) {
      std::size_t chunk = lines->nextChunk;
      if (chunk + 64 > lines->size) {
        if (!lines->finished && lines->end == kNoPlace) {
          ReadMore(lines);
          data = lines->bytes.data();
          continue;
        }
        // The last bytes, short of 64, are found one line at a time, and so
        // are those before a Ctrl-Z already seen ahead.
        lines->perLineUntil = kNoPlace;
        return NextLineOneByOne(lines);
      }
      LineMasks masks = LineMasksOf(data + chunk);
      // Bytes before pos belong to lines already given.
      const std::uint64_t fromPos =
          lines->pos > chunk ? ~std::uint64_t{0} << (lines->pos - chunk) : ~std::uint64_t{0};
      lines->nextChunk = chunk + 64;
      if ((masks.stops & fromPos) != 0) {
        lines->perLineUntil = chunk + 64;
        return NextLineOneByOne(lines);
      }
      if (lines->clearTo < chunk + 64) lines->clearTo = chunk + 64;
      lines->chunk = chunk;
      lines->lineFeeds = masks.lineFeeds & fromPos;
    }
    std::size_t lf = lines->chunk + static_cast<std::size_t>(LowestBit(lines->lineFeeds));
    std::size_t length = lf - lines->pos;
    // Up to 799 characters and the line feed always make one line; a longer
    // one, CR LF or not, is the per-line path's.
    if (length < static_cast<std::size_t>(LINE_MAX_CHARS)) {
      lines->lineFeeds &= lines->lineFeeds - 1;
      std::size_t start = lines->pos;
      if (length > 0 && data[lf - 1] == '\r') --length;
      lines->pos = lf + 1;
      ++lines->lineEnds;
      return std::span<char>(data + start, length);
    }
    lines->perLineUntil = lf + 1;
  }
}
