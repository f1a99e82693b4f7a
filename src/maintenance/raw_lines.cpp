#include "maintenance/raw_lines.h"

#include <limits>

#include "driver/fatal.h"
#include "driver/files.h"
#include "driver/globals.h"

bool ReadRawLines(std::FILE* file, std::vector<std::string>* lines) {
  std::string readLine = AllocString(LINE_MAX_CHARS + 1, "Insufficient memory available for read_line in Reconfig.");
  // No cap: a line is judged by its whole length, not cut where a buffer ends.
  while (ReadTextLine(file, std::numeric_limits<std::size_t>::max(), readLine)) {
    if (readLine.back() == '\n') readLine.pop_back();
    lines->push_back(readLine);
  }
  return std::ferror(file) == 0;
}
