// The rules that turn one line of a table file into a row: which lines are
// data lines, and how a data line splits into fields. Pure functions.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// How the lines of a table file are stored: as they read, or each line
// scrambled (the configuration file).
enum class LineCoding { kPlain, kScrambled };

// Advances text past leading space characters (a tab is no blank).
void SkipBlanks(std::string_view* text);

// A line as NextLine gives it (without its line feed, cut at a NUL) reduced
// by the line rule: unscrambled in place when coding is kScrambled and cut
// again at a NUL that this makes, leading blanks skipped. Nothing when the line is no data line: nothing
// remains, or the first character left is "#".
std::optional<std::string_view> DataLineText(std::span<char> line, LineCoding coding);

// DataLineText for the usual line, which begins with its first field: asked
// of every line of a table, so inline; any other line goes the long way.
inline std::optional<std::string_view> DataLineTextInline(std::span<char> line, LineCoding coding) {
  if (coding != LineCoding::kScrambled && !line.empty() && line.front() != ' ' && line.front() != '#') {
    return std::string_view(line.data(), line.size());
  }
  return DataLineText(line, coding);
}

// The next field of a data line from *pos on, splitting at commas as strtok
// does (runs of commas separate like one, no empty pieces): the piece without
// its leading blanks, trailing ones kept, so a piece of blanks only is an
// empty field. Nothing when no field is left.
inline std::optional<std::string_view> NextField(std::string_view text, std::size_t* pos) {
  // Fields are short: a loop over the bytes beats a library search per field,
  // and inline in the split of every row it costs no call per field.
  std::size_t i = *pos;
  const std::size_t size = text.size();
  while (i < size && text[i] == ',') ++i;
  if (i == size) {
    *pos = size;
    return std::nullopt;
  }
  while (i < size && text[i] == ' ') ++i;
  std::size_t start = i;
  while (i < size && text[i] != ',') ++i;
  *pos = i;
  return text.substr(start, i - start);
}

// The most fields a data line of size characters can hold.
inline std::size_t MaxFields(std::size_t size) {
  return (size + 1) / 2;
}

// The words of text, separated by blanks only, as strtok with " " gives them.
std::vector<std::string_view> SplitWords(std::string_view text);
