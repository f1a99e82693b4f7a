#include "check/config_findings.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

#include "launch/launch.h"
#include "launch/row_selection.h"
#include "tables/config_words.h"
#include "tables/keyword_miss.h"
#include "tables/plain_config.h"

namespace {

// An application row that a request reaches, with the kind and the variant
// by which it is reached.
struct ReachedRow {
  std::size_t row = 0;
  std::string_view kind;
  std::string_view variant;
};

// The configuration's rows with what the searches of a launch find in them.
struct ConfigView {
  std::span<const TableRow> rows;
  ConfigIndex index;
  // For each row, the kind's Definition row nearest above it, where the
  // searches for its variant start last; nothing when no kind is defined
  // above it.
  std::vector<std::optional<std::size_t>> kindAbove;

  bool IsDefinition(std::size_t row) const { return Field(rows[row], 0) == kDefinitionKeyword; }
  // Whether row is the Definition row of its kind: the first one.
  bool IsKindDefinition(std::size_t row) const {
    // No request names the empty kind.
    if (!IsDefinition(row) || Field(rows[row], 1).empty()) return false;
    std::optional<std::size_t> first = IndexedDefinitionRow(index, Field(rows[row], 1));
    return first == row;
  }
  int Line(std::size_t row) const { return rows[row].line; }
};

// Whether name has a blank at its start or its end: the words of an
// application-list field never have one.
bool HasEndBlank(std::string_view name) {
  return !name.empty() && (name.front() == ' ' || name.back() == ' ');
}

// What is wrong with a Definition row, if anything.
std::optional<std::string> DefinitionFinding(const ConfigView& config, std::size_t row) {
  std::string_view kind = Field(config.rows[row], 1);
  if (kind.empty()) return "Definition row without a kind: no request names it";
  if (HasEndBlank(kind)) {
    return "kind " + Quoted(kind) + " has a blank at an end: no request can name it";
  }
  if (!config.IsKindDefinition(row)) {
    std::size_t first = *IndexedDefinitionRow(config.index, kind);
    return "second Definition row of kind " + Quoted(kind) + " (the first is line " +
           std::to_string(config.Line(first)) + "): never used";
  }
  if (row + 1 == config.rows.size()) {
    return "Definition row of kind " + Quoted(kind) + " has no application row below it";
  }
  if (config.IsDefinition(row + 1)) {
    return "the row below the Definition row of kind " + Quoted(kind) +
           " is a Definition row: a 'default' request of the kind takes it for its application "
           "row";
  }
  return std::nullopt;
}

// How a request reaches the application row, or why none does.
struct Reach {
  std::optional<ReachedRow> reached;
  std::string whyNot;
};

Reach ReachOf(const ConfigView& config, std::size_t row) {
  std::optional<std::size_t> kindRow = config.kindAbove[row];
  if (!kindRow) {
    return {std::nullopt, "no request reaches this row: no Definition row stands above it"};
  }
  std::string_view kind = Field(config.rows[*kindRow], 1);
  if (*kindRow + 1 == row) return {ReachedRow{row, kind, kDefaultVariant}, ""};
  std::string_view variant = Field(config.rows[row], 1);
  if (variant.empty()) {
    return {std::nullopt,
            "no request reaches this row: it names no variant and is not the row below a "
            "Definition row"};
  }
  std::optional<std::size_t> answering =
      variant == kDefaultVariant ? *kindRow + 1
                                 : IndexedApplicationRow(config.index, *kindRow, variant);
  if (answering == row) return {ReachedRow{row, kind, variant}, ""};
  return {std::nullopt, "variant " + Quoted(variant) + " of kind " + Quoted(kind) +
                            " is answered by line " + std::to_string(config.Line(*answering)) +
                            " already: this row is never used"};
}

ConfigView ViewOf(const RowTable& config) {
  ConfigView view;
  view.rows = std::span<const TableRow>(config.rows);
  view.index = IndexConfigRows(view.rows);
  std::optional<std::size_t> kindRow;
  for (std::size_t row = 0; row < view.rows.size(); ++row) {
    view.kindAbove.push_back(kindRow);
    if (view.IsKindDefinition(row)) kindRow = row;
  }
  return view;
}

std::vector<ReachedRow> ReachedApplicationRows(const ConfigView& config) {
  std::vector<ReachedRow> reached;
  for (std::size_t row = 0; row < config.rows.size(); ++row) {
    if (config.IsDefinition(row)) continue;
    if (Reach reach = ReachOf(config, row); reach.reached) reached.push_back(*reach.reached);
  }
  return reached;
}

std::string VariantOfKind(const ReachedRow& reached) {
  return "variant " + Quoted(reached.variant) + " of kind " + Quoted(reached.kind);
}

}  // namespace

std::vector<ConfigFinding> RowFindings(const RowTable& config) {
  const ConfigView view = ViewOf(config);
  std::vector<ConfigFinding> findings;
  // With no Definition row no request finds its kind; the file's first line
  // stands for the whole of it, an empty one included.
  if (!FirstDefinitionLine(view.rows)) {
    findings.push_back({1, "no Definition row: no request can start anything from this file"});
  }
  for (std::size_t row = 0; row < view.rows.size(); ++row) {
    const int line = view.Line(row);
    if (view.IsDefinition(row)) {
      if (std::optional<std::string> what = DefinitionFinding(view, row)) {
        findings.push_back({line, *what});
      }
      continue;
    }
    std::string_view first = Field(view.rows[row], 0);
    if (MissesKeyword(first, kDefinitionKeyword)) {
      findings.push_back({line, Quoted(first) +
                                    " is not 'Definition' (letter case and blanks count): the row "
                                    "is read as an application row"});
    }
    if (std::string_view variant = Field(view.rows[row], 1); HasEndBlank(variant)) {
      findings.push_back({line, "variant " + Quoted(variant) +
                                    " has a blank at an end: no application-list row can name "
                                    "it"});
    }
    Reach reach = ReachOf(view, row);
    if (!reach.reached) {
      findings.push_back({line, reach.whyNot});
    } else if (Field(view.rows[row], 2).empty()) {
      findings.push_back(
          {line, VariantOfKind(*reach.reached) + " has no program: field 2 is empty"});
    }
  }
  return findings;
}

std::vector<ConfigFinding> ProgramFindings(const RowTable& config, const std::string& directory) {
  const ConfigView view = ViewOf(config);
  std::vector<ConfigFinding> findings;
  for (const ReachedRow& reached : ReachedApplicationRows(view)) {
    LaunchPlan plan;
    plan.applictn = Field(view.rows[reached.row], 2);
    if (plan.applictn.empty()) continue;
    plan.directory = directory;
    plan.stage = PlanStage::kRowsFound;
    CheckStart(&plan);
    if (plan.stage != PlanStage::kWouldStart) {
      findings.push_back(
          {view.Line(reached.row), VariantOfKind(reached) + " would not start: " + plan.whyNot});
    }
  }
  return findings;
}
