#include "base/raw_lines.h"

#include <limits>

#include "base/stream_text.h"

bool ReadRawLine(std::FILE* file, std::string* line) {
  // No cap: a line is judged by its whole length, not cut where a buffer ends.
  if (!ReadTextLine(file, std::numeric_limits<std::size_t>::max(), *line)) return false;
  if (line->back() == '\n') line->pop_back();
  return true;
}

FileError ReadRawLines(std::FILE* file, std::vector<std::string>* lines) {
  // Each line is read into a string of its own and moved into the list, so
  // that no line is held twice.
  std::string line;
  while (ReadRawLine(file, &line)) lines->push_back(std::move(line));
  return std::ferror(file) ? LastStreamError() : FileError{};
}
