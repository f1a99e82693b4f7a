#include "tables/plain_config.h"

#include "tables/config_words.h"

std::optional<int> FirstDefinitionLine(std::span<const TableRow> rows) {
  for (const TableRow& row : rows) {
    if (Field(row, 0) == kDefinitionKeyword) return row.line;
  }
  return std::nullopt;
}

std::optional<int> PlainTextDefinitionLine(std::string_view storedBytes,
                                           const RowTable& configTable) {
  if (FirstDefinitionLine(configTable.rows)) return std::nullopt;
  const RowTable plain = TableOfText(storedBytes, LineCoding::kPlain);
  return FirstDefinitionLine(plain.rows);
}
