#include "maintenance/configure_block.h"

#include <algorithm>

#include "base/globals.h"
#include "tables/scramble.h"
#include "tables/todo_rows.h"

std::optional<std::span<const std::string>> FindConfigureBlock(
    const std::vector<std::string>& lines) {
  auto opening = std::find(lines.begin(), lines.end(), kConfigureKeyword);
  if (opening == lines.end()) return std::nullopt;
  auto first = opening + 1;
  auto closing = std::find(first, lines.end(), kEndConfigureKeyword);
  return std::span<const std::string>(first, closing);
}

bool CanStoreConfigLine(std::string_view line) {
  return ConfigLineFault(line) == LineFault::kNone;
}

LineFault ConfigLineFault(std::string_view line) {
  // The table reader takes LINE_MAX_CHARS characters at a time, line end
  // included: a line of exactly that length reads as itself followed by an
  // empty line, which is no row, while one character more splits it in two.
  if (line.size() > static_cast<std::size_t>(LINE_MAX_CHARS)) return LineFault::kTooLong;
  // The reader also ends a line at a NUL, so a plain NUL would cut it short.
  if (line.find('\0') != std::string_view::npos) return LineFault::kHoldsNul;
  return CanStoreScrambled(line) ? LineFault::kNone : LineFault::kScrambledBreaks;
}

int FirstUnstorableLine(std::span<const std::string> block) {
  for (std::size_t i = 0; i < block.size(); ++i) {
    if (!CanStoreConfigLine(block[i])) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string LineFaultText(LineFault fault) {
  switch (fault) {
    case LineFault::kTooLong:
      return "it is longer than " + std::to_string(LINE_MAX_CHARS) + " characters";
    case LineFault::kHoldsNul:
      return "it holds a NUL byte, at which the reading of a stored line ends";
    case LineFault::kScrambledBreaks:
      return "a character of it cannot be stored scrambled";
    case LineFault::kNone:
      break;
  }
  return "";
}
