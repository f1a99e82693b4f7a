#include "tables/scramble.h"

// 7 keeps every byte that a configuration line is expected to hold clear of
// the four bytes that a stored text line cannot carry (NUL, LF, CR, Ctrl-Z):
// tab (9) becomes 16, printable ASCII stays within 39..133, and the bytes of
// multi-byte UTF-8 (0x80..0xF4) stay below 0xFC without wrapping to NUL. An
// offset of 1 or 4 would turn a tab into LF or CR.
const unsigned char scrambleOffset = 7;

namespace {

void AddToEveryByte(std::span<char> line, unsigned char offset) {
  for (char& c : line) {
    c = static_cast<char>(static_cast<unsigned char>(c) + offset);
  }
}

}  // namespace

void ScrambleLine(std::string* line) {
  AddToEveryByte(*line, scrambleOffset);
}

void UnscrambleLine(std::string* line) {
  UnscrambleBytes(*line);
}

void UnscrambleBytes(std::span<char> line) {
  AddToEveryByte(line, static_cast<unsigned char>(256 - scrambleOffset));
}

bool CanStoreScrambled(std::string_view plain) {
  for (char c : plain) {
    auto stored = static_cast<unsigned char>(static_cast<unsigned char>(c) + scrambleOffset);
    if (stored == 0x00 || stored == '\n' || stored == '\r' || stored == 0x1A) return false;
  }
  return true;
}
