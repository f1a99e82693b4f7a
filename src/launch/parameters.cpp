#include "launch/parameters.h"

#include <optional>
#include <string_view>
#include <vector>

#include "base/fatal.h"
#include "base/globals.h"
#include "tables/line_rule.h"

namespace {

constexpr std::string_view kValueOnlySwitch = "--";
// The first field of a row that can carry a value name or a switch.
constexpr int kFirstValueField = 2;

// The switch that applicationRow holds for name, or an empty view when the
// name is no value name of definitionRow or its switch is empty or absent.
std::string_view SwitchFor(std::string_view name, const TableRow& definitionRow,
                           const TableRow& applicationRow) {
  for (int k = kFirstValueField; k < definitionRow.paramCount; ++k) {
    if (Field(definitionRow, k) == name) return Field(applicationRow, k - 1);
  }
  return {};
}

void AppendItem(std::string_view switchText, std::optional<std::string_view> value, bool noSpace,
                std::string* parameters) {
  if (!noSpace) parameters->push_back(' ');
  if (switchText == kValueOnlySwitch) {
    if (value) parameters->append(*value);
    return;
  }
  parameters->append(switchText);
  if (!value) return;
  if (switchText.back() != '=') parameters->push_back(' ');
  parameters->append(*value);
}

}  // namespace

void AssembleParameters(const TableRow& requestRow, const TableRow& definitionRow,
                        const TableRow& applicationRow, std::string* parameters) {
  std::string read_line =
      AllocString(LINE_MAX_CHARS + 1, "Insufficient memory available for read_line in Launch.");
  bool noSpace = false;
  for (int j = kFirstValueField; j < requestRow.paramCount; ++j) {
    read_line.assign(Field(requestRow, j));
    std::vector<std::string_view> words = SplitWords(read_line);
    if (words.empty()) continue;
    if (words[0] == kDelSpaceMarker) {
      noSpace = true;
      continue;
    }
    std::string_view switchText = SwitchFor(words[0], definitionRow, applicationRow);
    if (switchText.empty()) continue;
    std::optional<std::string_view> value;
    if (words.size() > 1) value = words[1];
    AppendItem(switchText, value, noSpace, parameters);
    noSpace = false;
  }
}
