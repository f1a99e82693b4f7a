#include "tables/file_lines.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "base/fatal.h"
#include "base/files.h"
#include "tables/line_reader.h"

namespace {

// The bytes FindLine looks at, and one more.
constexpr std::size_t kLineLookAhead = LINE_MAX_CHARS + 2;
constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

// Learns whether a Ctrl-Z lies before to, so that the data's end is known
// that far. Each byte is looked at once over both passes.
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

// Appends what the file holds beyond the size it had when it was looked at.
std::size_t ReadGrowth(std::FILE* source, FileLines* lines, std::size_t got) {
  char more[1 << 12];
  while (std::size_t n = std::fread(more, 1, sizeof more, source)) {
    std::size_t needed = got + n + kReadPadding;
    // Room grows by half at a time, so a file that keeps growing costs few copies.
    if (needed > lines->bytes.capacity()) {
      ReserveOrFail(&lines->bytes, std::max(needed, lines->bytes.capacity() / 2 * 3),
                     "Insufficient memory available for read_line in NumOfLines");
    }
    lines->bytes.resize(got + n + kReadPadding);
    std::memcpy(lines->bytes.data() + got, more, n);
    got += n;
  }
  return got;
}

}  // namespace

bool ReadWholeFile(std::FILE* source, FileLines* lines) {
  std::optional<std::uint64_t> fileSize = RegularFileSize(source);
  if (!fileSize || *fileSize < kWholeFileMinBytes || *fileSize > (SIZE_MAX >> 1)) return false;
  return ReadAllOf(source, static_cast<std::size_t>(*fileSize), lines);
}

bool ReadAllOf(std::FILE* source, std::size_t expected, FileLines* lines) {
  try {
    lines->bytes.resize(expected + kReadPadding);
  } catch (const std::exception&) {
    // The block reader needs no more than its block.
    return false;
  }
  std::size_t got = std::fread(lines->bytes.data(), 1, expected, source);
  if (got == expected) got = ReadGrowth(source, lines, got);
  lines->bytes.resize(got + kReadPadding);
  std::memset(lines->bytes.data() + got, 0, kReadPadding);
  lines->size = got;
  lines->end = got;
  lines->clearTo = 0;
  RestartFileLines(lines);
  return true;
}

void RestartFileLines(FileLines* lines) {
  // The data's end, once known, stays: the passes walk the same bytes.
  lines->pos = 0;
  lines->perLineUntil = 0;
  lines->nextChunk = 0;
  lines->chunk = 0;
  lines->lineFeeds = 0;
}

std::optional<std::span<char>> NextLineOneByOne(FileLines* lines) {
  ClearUpTo(lines, lines->pos + kLineLookAhead);
  if (lines->pos >= lines->end) {
    lines->perLineUntil = kNoLimit;
    return std::nullopt;
  }
  char* start = lines->bytes.data() + lines->pos;
  LineExtent extent = FindLine(start, lines->clearTo - lines->pos);
  std::size_t size = extent.size;
  if (const void* nul = std::memchr(start, '\0', size)) {
    size = static_cast<std::size_t>(static_cast<const char*>(nul) - start);
  }
  lines->pos += extent.advance;
  if (lines->pos >= lines->perLineUntil) {
    // Back to 64 bytes at a time, from the chunk the next line starts in.
    lines->lineFeeds = 0;
    lines->nextChunk = lines->pos / 64 * 64;
  }
  return std::span<char>(start, size);
}
