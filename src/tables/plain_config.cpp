#include "tables/plain_config.h"

#include "tables/config_words.h"

namespace {

std::optional<int> FirstDefinitionLine(const RowTable& table) {
  for (const TableRow& row : table) {
    if (Field(row, 0) == kDefinitionKeyword) return row.line;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> PlainTextDefinitionLine(std::string_view storedBytes,
                                           const RowTable& configTable) {
  if (FirstDefinitionLine(configTable)) return std::nullopt;
  return FirstDefinitionLine(TableOfText(storedBytes, LineCoding::kPlain));
}
