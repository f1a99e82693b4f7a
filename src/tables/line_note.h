// What a check says of one line of a table file, at the line that its row
// stands on (TableRow::line).
#pragma once

#include <string>
#include <string_view>

struct LineNote {
  int line = 0;  // counted from 1
  std::string what;
  bool operator==(const LineNote&) const = default;
};

// text between single quotes, as the notes name fields and values.
std::string Quoted(std::string_view text);
