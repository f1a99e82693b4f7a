#include "tables/plain_config.h"

#include "tables/config_words.h"
#include "tables/numbered_rows.h"
#include "tables/row_table.h"

namespace {

std::optional<int> FirstDefinitionLine(const NumberedRows& rows) {
  for (std::size_t i = 0; i < rows.table.size(); ++i) {
    if (Field(rows.table[i], 0) == kDefinitionKeyword) return rows.lines[i];
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> PlainTextDefinitionLine(std::span<const std::string> storedLines) {
  if (FirstDefinitionLine(NumberRows(storedLines, LineCoding::kScrambled))) return std::nullopt;
  return FirstDefinitionLine(NumberRows(storedLines, LineCoding::kPlain));
}
