#include "text_by_char.h"

#include <algorithm>

namespace {

constexpr int kCtrlZ = 0x1A;

}  // namespace

bool ReadTextLineByChar(std::FILE* file, std::size_t maxChars, std::string& text) {
  text.clear();
  while (text.size() < maxChars) {
    int c = std::getc(file);
    if (c == EOF) break;
    if (c == kCtrlZ) {
      // Left unread, so that every later read ends here too.
      std::ungetc(c, file);
      break;
    }
    if (c == '\r') {
      int next = std::getc(file);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, file);
      }
    }
    text.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return !text.empty();
}

std::vector<PieceByChar> PiecesByChar(std::FILE* file, std::size_t maxChars) {
  std::vector<PieceByChar> pieces;
  int line = 1;
  std::string piece;
  while (ReadTextLineByChar(file, maxChars, piece)) {
    const bool endsLine = piece.back() == '\n';
    if (endsLine) piece.pop_back();
    piece.resize(std::min(piece.size(), piece.find('\0')));
    pieces.push_back({piece, line});
    if (endsLine) ++line;
  }
  return pieces;
}
