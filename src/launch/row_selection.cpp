#include "launch/row_selection.h"

#include <vector>

#include "tables/line_rule.h"

namespace {

constexpr std::string_view kDefinitionKeyword = "Definition";
constexpr std::string_view kDefaultVariant = "default";

}  // namespace

std::optional<AppRequest> ParseAppSpec(std::string_view appSpec) {
  std::vector<std::string_view> words = SplitWords(appSpec);
  if (words.empty()) return std::nullopt;
  AppRequest request{words[0], std::nullopt};
  if (words.size() > 1) request.spec_app = words[1];
  return request;
}

std::optional<std::size_t> FindRequestRow(std::span<const TableRow> toDoRows, std::size_t first,
                                          const AppRequest& request) {
  for (std::size_t i = first; i < toDoRows.size(); ++i) {
    const TableRow& row = toDoRows[i];
    if (Field(row, 0) != request.kind_app) continue;
    if (request.spec_app && Field(row, 1) != *request.spec_app) continue;
    return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> FindDefinitionRow(std::span<const TableRow> configRows,
                                             std::string_view kind_app) {
  for (std::size_t i = 0; i < configRows.size(); ++i) {
    if (Field(configRows[i], 0) == kDefinitionKeyword && Field(configRows[i], 1) == kind_app)
      return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> FindApplicationRow(std::span<const TableRow> configRows,
                                              std::size_t definitionRow, std::string_view variant) {
  if (variant == kDefaultVariant) {
    if (definitionRow + 1 < configRows.size()) return definitionRow + 1;
    return std::nullopt;
  }
  // A request row without a variant (field 1 absent or blank) names none; it
  // must not pick whatever row happens to have an empty field 1.
  if (variant.empty()) return std::nullopt;
  for (std::size_t i = definitionRow; i < configRows.size(); ++i) {
    if (Field(configRows[i], 1) == variant) return i;
  }
  return std::nullopt;
}
