#include "tables/numbered_rows.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "base/globals.h"
#include "tables/line_rule.h"

namespace {

// The fields of one piece of a line as the reader splits it; nothing when the
// piece is no data line. piece is changed in place by the unscrambling.
std::optional<std::vector<std::string>> PieceFields(std::string piece, LineCoding coding) {
  piece.resize(std::min(piece.find('\0'), piece.size()));
  std::optional<std::string_view> text = DataLineText(piece, coding);
  if (!text) return std::nullopt;
  std::vector<std::string> fields;
  std::size_t pos = 0;
  while (std::optional<std::string_view> field = NextField(*text, &pos))
    fields.emplace_back(*field);
  return fields;
}

}  // namespace

NumberedRows NumberRows(std::span<const std::string> rawLines, LineCoding coding) {
  constexpr std::size_t kPiece = LINE_MAX_CHARS;
  std::vector<std::vector<std::string>> rows;
  NumberedRows numbered;
  for (std::size_t i = 0; i < rawLines.size(); ++i) {
    const std::string& line = rawLines[i];
    for (std::size_t start = 0; start < line.size(); start += kPiece) {
      std::optional<std::vector<std::string>> fields =
          PieceFields(line.substr(start, kPiece), coding);
      if (!fields) continue;
      rows.push_back(std::move(*fields));
      numbered.lines.push_back(static_cast<int>(i) + 1);
    }
  }
  numbered.table = TableOfFields(rows);
  return numbered;
}

std::string Quoted(std::string_view text) {
  // Built by appends: "'" + std::string(text) trips a false -Wrestrict in g++ 12.
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back('\'');
  quoted.append(text);
  quoted.push_back('\'');
  return quoted;
}
