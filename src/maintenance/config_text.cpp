#include "maintenance/config_text.h"

#include "tables/scramble.h"
#include "tables/todo_rows.h"

namespace {

constexpr const char* kLineEnd = "\r\n";

}  // namespace

std::string StoredConfigText(std::span<const std::string> lines) {
  std::string text;
  for (std::string line : lines) {
    ScrambleLine(&line);
    text.append(line).append(kLineEnd);
  }
  return text;
}

std::string DecodedConfigText(std::span<const std::string> storedLines, std::string_view lineEnd) {
  std::string text;
  for (std::string line : storedLines) {
    // The rebuild never stores this text, since it scrambles every line; a
    // file that holds it was written by hand, and it closes the copy there.
    if (line == kEndConfigureKeyword) break;
    UnscrambleLine(&line);
    text.append(line).append(lineEnd);
  }
  return text;
}
