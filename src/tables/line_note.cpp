#include "tables/line_note.h"

std::string Quoted(std::string_view text) {
  // Built by appends: "'" + std::string(text) trips a false -Wrestrict in g++ 12.
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back('\'');
  quoted.append(text);
  quoted.push_back('\'');
  return quoted;
}
