// What the tests of the findings share: a table made of lines as a run reads
// it, and the printer of a note for the test failures.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tables/line_note.h"
#include "tables/row_table.h"

// Found by the printer of the test failures, beside the type.
inline void PrintTo(const LineNote& note, std::ostream* out) {
  *out << note.line << ": " << note.what;
}

// The table of a plain file of lines, as a run reads it.
inline RowTable TableOfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return TableOfText(text, LineCoding::kPlain);
}
