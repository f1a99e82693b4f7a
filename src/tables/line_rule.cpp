#include "tables/line_rule.h"

#include "tables/scramble.h"

namespace {

// The pieces of text between runs of sep, as strtok hands them out.
std::vector<std::string_view> Tokens(std::string_view text, char sep) {
  std::vector<std::string_view> pieces;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t start = text.find_first_not_of(sep, pos);
    if (start == std::string_view::npos) break;
    std::size_t end = text.find(sep, start);
    if (end == std::string_view::npos) end = text.size();
    pieces.push_back(text.substr(start, end - start));
    pos = end;
  }
  return pieces;
}

// C string functions see a line only up to its first NUL.
void CutAtNul(std::string* text) {
  std::size_t nul = text->find('\0');
  if (nul != std::string::npos) text->resize(nul);
}

}  // namespace

void SkipBlanks(std::string_view* text) {
  std::size_t start = text->find_first_not_of(' ');
  text->remove_prefix(start == std::string_view::npos ? text->size() : start);
}

std::optional<std::string> DataLineText(std::string line, int scrambled) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  CutAtNul(&line);
  if (scrambled == 1) {
    UnscrambleLine(&line);
    CutAtNul(&line);
  }
  std::string_view rest = line;
  SkipBlanks(&rest);
  if (rest.empty() || rest.front() == '#') return std::nullopt;
  return std::string(rest);
}

std::vector<std::string> SplitFields(std::string_view text) {
  std::vector<std::string> fields;
  for (std::string_view piece : Tokens(text, ',')) {
    SkipBlanks(&piece);
    fields.emplace_back(piece);
  }
  return fields;
}

std::vector<std::string_view> SplitWords(std::string_view text) {
  return Tokens(text, ' ');
}
