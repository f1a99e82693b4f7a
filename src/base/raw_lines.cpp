#include "base/raw_lines.h"

#include <limits>

#include "base/files.h"
#include "base/globals.h"

// Running out of memory throws std::bad_alloc to the caller, which knows
// which operation ran out and what it must undo before the run ends.
bool ReadRawLines(std::FILE* file, std::vector<std::string>* lines) {
  std::string readLine;
  readLine.reserve(LINE_MAX_CHARS + 1);
  // No cap: a line is judged by its whole length, not cut where a buffer ends.
  while (ReadTextLine(file, std::numeric_limits<std::size_t>::max(), readLine)) {
    if (readLine.back() == '\n') readLine.pop_back();
    lines->push_back(readLine);
  }
  return std::ferror(file) == 0;
}
