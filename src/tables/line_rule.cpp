#include "tables/line_rule.h"

#include <cstring>

#include "tables/scramble.h"

namespace {

// C string functions see a line only up to its first NUL.
std::span<char> CutAtNul(std::span<char> text) {
  const void* nul = std::memchr(text.data(), '\0', text.size());
  if (nul == nullptr) return text;
  return text.first(static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
}

// The piece of text between runs of sep that starts at or after *pos.
std::optional<std::string_view> NextToken(std::string_view text, char sep, std::size_t* pos) {
  std::size_t start = text.find_first_not_of(sep, *pos);
  if (start == std::string_view::npos) {
    *pos = text.size();
    return std::nullopt;
  }
  std::size_t end = text.find(sep, start);
  if (end == std::string_view::npos) end = text.size();
  *pos = end;
  return text.substr(start, end - start);
}

}  // namespace

void SkipBlanks(std::string_view* text) {
  std::size_t start = text->find_first_not_of(' ');
  text->remove_prefix(start == std::string_view::npos ? text->size() : start);
}

std::optional<std::string_view> DataLineText(std::span<char> line, LineCoding coding) {
  if (coding == LineCoding::kScrambled) {
    UnscrambleBytes(line);
    line = CutAtNul(line);
  }
  std::string_view rest(line.data(), line.size());
  SkipBlanks(&rest);
  if (rest.empty() || rest.front() == '#') return std::nullopt;
  return rest;
}

std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (std::optional<std::string_view> word = NextToken(text, ' ', &pos)) words.push_back(*word);
  return words;
}
