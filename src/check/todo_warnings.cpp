#include "check/todo_warnings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/console_text.h"
#include "base/shown_text.h"
#include "launch/parameters.h"
#include "launch/row_selection.h"
#include "tables/keyword_miss.h"
#include "tables/line_rule.h"
#include "tables/todo_rows.h"

namespace {

// The keyword that field comes close to (letter case, trailing blanks, a
// letter or two); nothing when it is one or is none.
std::optional<std::string_view> MissedToDoKeyword(std::string_view field) {
  static constexpr auto kWithLetters = [] {
    std::array<KeywordLetters, kToDoKeywords.size()> withLetters;
    for (std::size_t i = 0; i < kToDoKeywords.size(); ++i) {
      withLetters[i] = WithLetters(kToDoKeywords[i]);
    }
    return withLetters;
  }();
  return MissedKeyword(field, kWithLetters);
}

// The to-do file as the launches take it: where the application-list row is
// and what its requests ask for.
struct Requests {
  std::optional<std::size_t> listRow;
  std::vector<AppRequest> wanted;

  bool AsksForKind(std::string_view kind) const {
    return std::any_of(wanted.begin(), wanted.end(),
                       [&](const AppRequest& request) { return request.kind_app == kind; });
  }
};

Requests RequestsOf(std::span<const TableRow> rows) {
  Requests requests;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (IsRowOfKind(rows[row], kStartKeyword)) requests.listRow = row + 1;
  }
  if (requests.listRow && *requests.listRow >= rows.size()) requests.listRow.reset();
  if (!requests.listRow) return requests;
  for (std::string_view appSpec : rows[*requests.listRow].params) {
    if (std::optional<AppRequest> request = ParseAppSpec(appSpec)) {
      requests.wanted.push_back(*request);
    }
  }
  return requests;
}

// The warnings on one value field of a request row whose kind has definition.
void WarnOfValueField(std::string_view field, std::string_view kind, const TableRow& definition,
                      int line, std::vector<RowWarning>* warnings) {
  std::vector<std::string_view> words = SplitWords(field);
  if (words.empty() || words[0] == kDelSpaceMarker) return;
  bool named = false;
  for (int k = 2; k < definition.paramCount && !named; ++k)
    named = Field(definition, k) == words[0];
  if (!named) {
    warnings->push_back({line, Quoted(words[0]) + " is no value name of kind " + Quoted(kind) +
                                   ": the field " + Quoted(field) + " is dropped"});
    return;
  }
  if (words.size() <= 2) return;
  std::string dropped(words[2]);
  for (std::size_t i = 3; i < words.size(); ++i) dropped.append(" ").append(words[i]);
  warnings->push_back({line, "the value of " + Quoted(words[0]) +
                                 " is more than one word: " + Quoted(words[1]) + " is passed, " +
                                 Quoted(dropped) + " is dropped"});
}

// The warnings on the request rows that the requests use, each row once.
void WarnOfRequestRows(const RowTable& toDo, const Requests& requests, const RowTable& configTable,
                       std::vector<RowWarning>* warnings) {
  std::span<const TableRow> rows(toDo.rows);
  std::span<const TableRow> config(configTable.rows);
  std::vector<std::size_t> used;
  for (const AppRequest& request : requests.wanted) {
    std::optional<std::size_t> row = FindRequestRow(rows, *requests.listRow + 1, request);
    if (!row || std::find(used.begin(), used.end(), *row) != used.end()) continue;
    used.push_back(*row);
    std::optional<std::size_t> definition = FindDefinitionRow(config, request.kind_app);
    // A kind the configuration lacks starts nothing, as the dry run says.
    if (!definition) continue;
    for (int k = 2; k < rows[*row].paramCount; ++k) {
      WarnOfValueField(Field(rows[*row], k), request.kind_app, config[*definition], rows[*row].line,
                       warnings);
    }
  }
}

// A block that runs to the end of the file takes the to-do rows below it
// into the configuration: told at its opening line, with the line that may
// have been meant to close it.
RowWarning UnclosedBlockWarning(const BlockLines& block) {
  std::string what =
      "the configure block has no " + Quoted(kEndConfigureKeyword) +
      " line: it runs to the end of the file, and every line below it, to-do rows included, is "
      "stored in the configuration";
  if (block.nearClosingLine != 0) {
    what += "; did you mean " + Quoted(kEndConfigureKeyword) + " at line " +
            std::to_string(block.nearClosingLine) + "?";
  }
  return {block.first, what};
}

}  // namespace

std::vector<RowWarning> ToDoWarnings(const RowTable& toDo, BlockLines block,
                                     const RowTable& configTable) {
  std::span<const TableRow> rows(toDo.rows);
  const Requests requests = RequestsOf(rows);
  std::vector<RowWarning> warnings;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const int line = rows[row].line;
    if ((line >= block.first && line <= block.last) || rows[row].paramCount == 0) continue;
    std::string_view first = rows[row].params[0];
    const bool belowList = requests.listRow && row > *requests.listRow;
    if (row == requests.listRow || (belowList && requests.AsksForKind(first))) continue;
    if (std::optional<std::string_view> keyword = MissedToDoKeyword(first)) {
      warnings.push_back({line, Quoted(first) +
                                    " is no keyword (letter case and blanks count): the row "
                                    "does nothing; did you mean " +
                                    Quoted(*keyword) + "?"});
    } else if (belowList && !IsToDoKeyword(first) && !first.empty()) {
      warnings.push_back({line, "no request of the application-list row (line " +
                                    std::to_string(rows[*requests.listRow].line) +
                                    ") asks for kind " + Quoted(first) +
                                    ": this row is never used"});
    }
  }
  if (requests.listRow) WarnOfRequestRows(toDo, requests, configTable, &warnings);
  if (block.unclosed) warnings.push_back(UnclosedBlockWarning(block));
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const RowWarning& a, const RowWarning& b) { return a.line < b.line; });
  return warnings;
}

void WarnOfToDoRows(const char* toDoPath, const RowTable& toDoTable, BlockLines block,
                    const RowTable& configTable) {
  // Written a block at a time: a large file may have a warning on every
  // row, and a write of each would cost more than the run.
  constexpr std::size_t kBlock = 1 << 16;
  const std::string file = ShownText(toDoPath);
  std::string text;
  for (const RowWarning& warning : ToDoWarnings(toDoTable, block, configTable)) {
    text +=
        file + ":" + std::to_string(warning.line) + ": warning: " + ShownText(warning.what) + "\n";
    if (text.size() >= kBlock) {
      ConsoleWrite(stderr, text);
      text.clear();
    }
  }
  if (!text.empty()) ConsoleWrite(stderr, text);
}
