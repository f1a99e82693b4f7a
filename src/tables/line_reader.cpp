#include "tables/line_reader.h"

#include <cstring>

#include "base/fatal.h"
#include "base/globals.h"

namespace {

// Large enough that a big file costs few reads, small enough to come from the
// heap: a larger block is mapped and unmapped anew for every table read.
constexpr std::size_t kBlockBytes = std::size_t{1} << 16;
// The raw bytes one line can span: LINE_MAX_CHARS characters, the last of
// which may be a line feed stored as CR LF.
constexpr std::size_t kLineSpan = LINE_MAX_CHARS + 1;
constexpr char kCtrlZ = 0x1A;

// Where the first NUL at or after from lies in the data, or its end: looked
// for once per block, and again only past a NUL, so that a block without one
// costs a single scan.
std::size_t FirstNul(const LineReader& reader, std::size_t from) {
  const char* block = reader.block.get();
  const void* nul = std::memchr(block + from, '\0', reader.end - from);
  return nul == nullptr ? reader.end
                        : static_cast<std::size_t>(static_cast<const char*>(nul) - block);
}

// The line of size bytes at the reader's position, cut at its first NUL.
std::span<char> CutLine(LineReader* reader, std::size_t size) {
  std::size_t start = reader->pos;
  if (reader->nul < start) reader->nul = FirstNul(*reader, start);
  if (reader->nul < start + size) size = reader->nul - start;
  return std::span<char>(reader->block.get() + start, size);
}

// Moves the unread rest to the front of the block and reads behind it. A
// Ctrl-Z ends the data for good: nothing behind it is ever looked at.
void Refill(LineReader* reader) {
  char* block = reader->block.get();
  std::size_t rest = reader->end - reader->pos;
  std::memmove(block, block + reader->pos, rest);
  reader->pos = 0;
  reader->end = rest;
  while (!reader->finished && reader->end < reader->blockSize) {
    std::size_t wanted = reader->blockSize - reader->end;
    std::size_t got = std::fread(block + reader->end, 1, wanted, reader->source);
    const void* ctrlZ = std::memchr(block + reader->end, kCtrlZ, got);
    if (ctrlZ != nullptr) {
      reader->end = static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - block);
      reader->finished = true;
      break;
    }
    reader->end += got;
    if (got < wanted) reader->finished = true;
  }
  reader->nul = FirstNul(*reader, 0);
}

// Where the line at the reader's position ends; nothing when the data has ended.
std::optional<LineExtent> NextExtent(LineReader* reader) {
  if (reader->end - reader->pos < kLineSpan + 1 && !reader->finished) Refill(reader);
  std::size_t available = reader->end - reader->pos;
  if (available == 0) return std::nullopt;
  return FindLine(reader->block.get() + reader->pos, available);
}

void PassLine(LineReader* reader, const LineExtent& extent) {
  reader->pos += extent.advance;
  if (extent.endsLine()) ++reader->lineEnds;
}

}  // namespace

LineReader StartLineReader(std::FILE* source, const char* message) {
  try {
    return StartLineReader(source);
  } catch (const std::bad_alloc&) {
    throw OutOfMemory{message};
  }
}

LineReader StartLineReader(std::FILE* source) {
  LineReader reader;
  reader.source = source;
  // The padding is never read into, so it costs no page of its own.
  reader.block = std::make_unique_for_overwrite<char[]>(kBlockBytes + kReadPadding);
  reader.blockSize = kBlockBytes;
  return reader;
}

void RestartLineReader(LineReader* reader) {
  reader->pos = 0;
  reader->end = 0;
  reader->nul = 0;
  reader->finished = false;
  reader->lineEnds = 0;
}

LineExtent FindLine(const char* start, std::size_t available) {
  std::size_t window = available < kLineSpan ? available : kLineSpan;
  const void* found = std::memchr(start, '\n', window);
  if (found != nullptr) {
    std::size_t lf = static_cast<std::size_t>(static_cast<const char*>(found) - start);
    bool crBefore = lf > 0 && start[lf - 1] == '\r';
    // The line feed and a CR before it are one character; LINE_MAX_CHARS
    // characters in all, the line feed among them.
    if (lf + 1 - (crBefore ? 1 : 0) <= static_cast<std::size_t>(LINE_MAX_CHARS)) {
      return {crBefore ? lf - 1 : lf, lf + 1};
    }
  }
  // No line feed among the first LINE_MAX_CHARS characters: they are a line of
  // their own, and a CR among them is an ordinary character.
  std::size_t size = available < static_cast<std::size_t>(LINE_MAX_CHARS)
                         ? available
                         : static_cast<std::size_t>(LINE_MAX_CHARS);
  return {size, size};
}

std::optional<std::span<char>> NextLine(LineReader* reader) {
  std::optional<LineExtent> extent = NextExtent(reader);
  if (!extent) return std::nullopt;
  std::span<char> line = CutLine(reader, extent->size);
  PassLine(reader, *extent);
  return line;
}

std::optional<LinePiece> NextPiece(LineReader* reader) {
  std::optional<LineExtent> extent = NextExtent(reader);
  if (!extent) return std::nullopt;
  LinePiece piece{std::span<char>(reader->block.get() + reader->pos, extent->size),
                  extent->endsLine()};
  PassLine(reader, *extent);
  return piece;
}
