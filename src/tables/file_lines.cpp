#include "tables/file_lines.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "base/fatal.h"
#include "base/file_system.h"
#include "tables/line_reader.h"

namespace {

// The bytes FindLine looks at, and one more.
constexpr std::size_t kLineLookAhead = LINE_MAX_CHARS + 2;
// What one read brings: small enough to be walked while it is in the cache.
constexpr std::size_t kReadPiece = std::size_t{1} << 20;

// Learns whether a Ctrl-Z lies before to (at most the bytes read), so that
// the data's end is known that far. Each byte is looked at once over both
// passes.
void ClearUpTo(FileLines* lines, std::size_t to) {
  if (to > lines->end) to = lines->end;
  if (lines->clearTo >= to) return;
  const char* data = lines->bytes.data();
  const void* ctrlZ = std::memchr(data + lines->clearTo, kCtrlZByte, to - lines->clearTo);
  if (ctrlZ != nullptr) {
    lines->end = static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - data);
    lines->clearTo = lines->end;
  } else {
    lines->clearTo = to;
  }
}

// Appends what the file holds beyond the room taken for it: a file that grew
// after it was looked at.
void ReadGrowth(FileLines* lines) {
  char more[1 << 12];
  std::size_t n = std::fread(more, 1, sizeof more, lines->source);
  if (n == 0) {
    lines->finished = true;
    return;
  }
  std::size_t needed = lines->size + n + kReadPadding;
  // Room grows by half at a time, so a file that keeps growing costs few copies.
  if (needed > lines->bytes.capacity()) {
    ReserveOrFail(&lines->bytes, std::max(needed, lines->bytes.capacity() / 2 * 3),
                  "Insufficient memory available for read_line in NumOfLines");
  }
  lines->bytes.resize(needed);
  std::memcpy(lines->bytes.data() + lines->size, more, n);
  lines->size += n;
}

}  // namespace

bool ReadWholeFile(std::FILE* source, FileLines* lines) {
  std::optional<std::uint64_t> fileSize = RegularFileSize(source);
  if (!fileSize || *fileSize < kWholeFileMinBytes || *fileSize > (SIZE_MAX >> 1)) return false;
  return ReadAllOf(source, static_cast<std::size_t>(*fileSize), lines);
}

bool ReadAllOf(std::FILE* source, std::size_t expected, FileLines* lines) {
  try {
    // Left uncleared: each page is touched first by the read into it.
    lines->bytes.resize(expected + kReadPadding);
  } catch (const std::exception&) {
    // The block reader needs no more than its block.
    return false;
  }
  lines->source = source;
  lines->size = 0;
  lines->finished = false;
  lines->end = kNoPlace;
  lines->clearTo = 0;
  RestartFileLines(lines);
  return true;
}

void ReadFromBytes(std::string_view bytes, FileLines* lines) {
  lines->bytes.resize(bytes.size() + kReadPadding);
  std::memcpy(lines->bytes.data(), bytes.data(), bytes.size());
  std::memset(lines->bytes.data() + bytes.size(), 0, kReadPadding);
  lines->source = nullptr;
  lines->size = bytes.size();
  lines->finished = true;
  lines->end = kNoPlace;
  lines->clearTo = 0;
  RestartFileLines(lines);
}

void ReadMore(FileLines* lines) {
  // Past a Ctrl-Z nothing is data; and so the second pass, which the first
  // took to the data's end, never moves the buffer its rows point into.
  if (lines->finished || lines->end != kNoPlace) return;
  std::size_t room = lines->bytes.size() - kReadPadding - lines->size;
  if (room == 0) {
    ReadGrowth(lines);
  } else {
    std::size_t wanted = std::min(room, kReadPiece);
    std::size_t got = std::fread(lines->bytes.data() + lines->size, 1, wanted, lines->source);
    lines->size += got;
    if (got < wanted) lines->finished = true;
  }
  // The bytes after the data are looked at, never taken for data.
  if (lines->finished) std::memset(lines->bytes.data() + lines->size, 0, kReadPadding);
}

void RestartFileLines(FileLines* lines) {
  // What is read, and the data's end once known, stay: the passes walk the
  // same bytes.
  lines->pos = 0;
  lines->perLineUntil = 0;
  lines->nextChunk = 0;
  lines->chunk = 0;
  lines->lineFeeds = 0;
  lines->lineEnds = 0;
}

std::optional<std::span<char>> NextLineOneByOne(FileLines* lines) {
  const std::size_t lookAhead = lines->pos + kLineLookAhead;
  while (lines->size < lookAhead && !lines->finished && lines->end == kNoPlace) ReadMore(lines);
  ClearUpTo(lines, std::min(lookAhead, lines->size));
  const std::size_t dataEnd = std::min(lines->end, lines->size);
  if (lines->pos >= dataEnd) {
    lines->perLineUntil = kNoPlace;
    return std::nullopt;
  }
  char* start = lines->bytes.data() + lines->pos;
  LineExtent extent = FindLine(start, lines->clearTo - lines->pos);
  std::size_t size = extent.size;
  if (const void* nul = std::memchr(start, '\0', size)) {
    size = static_cast<std::size_t>(static_cast<const char*>(nul) - start);
  }
  lines->pos += extent.advance;
  if (extent.endsLine()) ++lines->lineEnds;
  if (lines->pos >= lines->perLineUntil) {
    // Back to 64 bytes at a time, from the chunk the next line starts in.
    lines->lineFeeds = 0;
    lines->nextChunk = lines->pos / 64 * 64;
  }
  return std::span<char>(start, size);
}
