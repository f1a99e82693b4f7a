#include "tables/line_reader.h"

#include <cstring>

#include "base/fatal.h"
#include "base/globals.h"

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 18;
// The raw bytes one line can span: LINE_MAX_CHARS characters, the last of
// which may be a line feed stored as CR LF.
constexpr std::size_t kLineSpan = LINE_MAX_CHARS + 1;
constexpr char kCtrlZ = 0x1A;

// Moves the unread rest to the front of the block and reads behind it. A
// Ctrl-Z ends the data for good: nothing behind it is ever looked at.
void Refill(LineReader* reader) {
  std::vector<char>& block = reader->block;
  std::size_t rest = reader->end - reader->pos;
  std::memmove(block.data(), block.data() + reader->pos, rest);
  reader->pos = 0;
  reader->end = rest;
  while (!reader->finished && reader->end < block.size()) {
    std::size_t wanted = block.size() - reader->end;
    std::size_t got = std::fread(block.data() + reader->end, 1, wanted, reader->source);
    const void* ctrlZ = std::memchr(block.data() + reader->end, kCtrlZ, got);
    if (ctrlZ != nullptr) {
      reader->end = static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - block.data());
      reader->finished = true;
      return;
    }
    reader->end += got;
    if (got < wanted) reader->finished = true;
  }
}

}  // namespace

LineReader StartLineReader(std::FILE* source, const char* message) {
  LineReader reader;
  reader.source = source;
  ReserveOrFatal(&reader.block, kBlockBytes, message);
  reader.block.resize(kBlockBytes);
  return reader;
}

void RestartLineReader(LineReader* reader) {
  reader->pos = 0;
  reader->end = 0;
  reader->finished = false;
}

std::optional<std::span<char>> NextLine(LineReader* reader) {
  if (reader->end - reader->pos < kLineSpan + 1 && !reader->finished) Refill(reader);
  char* start = reader->block.data() + reader->pos;
  std::size_t available = reader->end - reader->pos;
  if (available == 0) return std::nullopt;
  std::size_t window = available < kLineSpan ? available : kLineSpan;
  const void* found = std::memchr(start, '\n', window);
  if (found != nullptr) {
    std::size_t lf = static_cast<std::size_t>(static_cast<const char*>(found) - start);
    bool crBefore = lf > 0 && start[lf - 1] == '\r';
    // The line feed and a CR before it are one character; LINE_MAX_CHARS
    // characters in all, the line feed among them.
    if (lf + 1 - (crBefore ? 1 : 0) <= static_cast<std::size_t>(LINE_MAX_CHARS)) {
      reader->pos += lf + 1;
      return std::span<char>(start, crBefore ? lf - 1 : lf);
    }
  }
  // No line feed among the first LINE_MAX_CHARS characters: they are a line of
  // their own, and a CR among them is an ordinary character.
  std::size_t size = available < static_cast<std::size_t>(LINE_MAX_CHARS)
                         ? available
                         : static_cast<std::size_t>(LINE_MAX_CHARS);
  reader->pos += size;
  return std::span<char>(start, size);
}
