#include "launch/row_selection.h"

#include <algorithm>
#include <vector>

#include "tables/config_words.h"
#include "tables/line_rule.h"

namespace {

// The wanted requests not found yet; the scan ends when none is left.
std::size_t AddWanted(RequestIndex* index, std::span<const AppRequest> wanted) {
  // Has to equal the number of empty places in the index: too low and the scan stops before a
  // wanted row, too high and it runs on to the table's end.
  std::size_t open = 0;
  for (const AppRequest& request : wanted) {
    // try_emplace leaves an existing entry alone, so duplicates count once. "video fast", "video"
    // and "audio" open three places: kind video, variant fast and kind audio.
    auto [kind, newKind] = index->kinds.try_emplace(std::string(request.kind_app));
    if (newKind) ++open;
    // The bitset has bits for lengths 0 to LINE_MAX_CHARS, and set throws for a position beyond
    // them.
    if (request.kind_app.size() <= LINE_MAX_CHARS) index->kindLengths.set(request.kind_app.size());
    if (!request.kind_app.empty())
      index->kindFirstBytes.set(static_cast<unsigned char>(request.kind_app.front()));
    if (request.spec_app) {
      auto [variant, newVariant] =
          kind->second.byVariant.try_emplace(std::string(*request.spec_app));
      (void)variant;
      if (newVariant) ++open;
    }
  }
  return open;
}

// Notes row i as the first of its kind and of its variant where these are
// wanted and have no row yet; gives how many it found.
std::size_t NoteRow(RequestIndex::KindRows* kind, const TableRow& row, std::size_t i) {
  // One row can fill two places, the kind's and the variant's, so the result is 0, 1 or 2.
  std::size_t found = 0;
  if (!kind->first) {
    kind->first = i;
    ++found;
  }
  if (kind->byVariant.empty()) return found;
  auto variant = kind->byVariant.find(Field(row, 1));
  // Only an empty place is filled, so a later row with the same kind and variant does not replace
  // the first.
  if (variant != kind->byVariant.end() && !variant->second) {
    variant->second = i;
    ++found;
  }
  return found;
}

}  // namespace

std::optional<AppRequest> ParseAppSpec(std::string_view appSpec) {
  std::vector<std::string_view> words = SplitWords(appSpec);
  if (words.empty()) return std::nullopt;
  AppRequest request{words[0], std::nullopt};
  if (words.size() > 1) request.spec_app = words[1];
  return request;
}

RequestIndex IndexRequestRows(std::span<const TableRow> toDoRows, std::size_t first,
                              std::span<const AppRequest> wanted) {
  RequestIndex index;
  std::size_t open = AddWanted(&index, wanted);
  for (std::size_t i = first; i < toDoRows.size() && open > 0; ++i) {
    std::string_view field = Field(toDoRows[i], 0);
    // The size comparison must come before test, which throws for a position outside the bitset.
    if (field.size() > LINE_MAX_CHARS || !index.kindLengths.test(field.size())) continue;
    // The cast keeps bytes above 127 from becoming negative where char is signed, which would give
    // a position outside the 256 bits.
    if (!field.empty() && !index.kindFirstBytes.test(static_cast<unsigned char>(field.front())))
      continue;
    auto kind = index.kinds.find(field);
    if (kind != index.kinds.end()) open -= NoteRow(&kind->second, toDoRows[i], i);
  }
  return index;
}

bool IndexCovers(const RequestIndex& index, const AppRequest& request) {
  auto kind = index.kinds.find(request.kind_app);
  if (kind == index.kinds.end()) return false;
  // A kind entered for "video fast" also covers a bare "video", because the kind's first row is
  // noted too. It does not cover "video default", whose variant has no entry.
  return !request.spec_app || kind->second.byVariant.contains(*request.spec_app);
}

std::optional<std::size_t> IndexedRequestRow(const RequestIndex& index, const AppRequest& request) {
  // Call only for a request that IndexCovers accepts: the results of find are used without
  // comparing them with end. An empty optional means the request was wanted but the scan met no
  // row for it.
  const RequestIndex::KindRows& kind = index.kinds.find(request.kind_app)->second;
  if (!request.spec_app) return kind.first;
  return kind.byVariant.find(*request.spec_app)->second;
}

std::optional<std::size_t> FindRequestRow(std::span<const TableRow> toDoRows, std::size_t first,
                                          const AppRequest& request) {
  // The index built here holds just this request, so it covers it as IndexedRequestRow requires.
  return IndexedRequestRow(IndexRequestRows(toDoRows, first, {&request, 1}), request);
}

ConfigIndex IndexConfigRows(std::span<const TableRow> configRows) {
  ConfigIndex index;
  index.rowCount = configRows.size();
  for (std::size_t i = 0; i < configRows.size(); ++i) {
    const TableRow& row = configRows[i];
    // try_emplace keeps the first Definition row of a kind; later ones for the same kind change
    // nothing.
    if (Field(row, 0) == kDefinitionKeyword)
      index.definitions.try_emplace(std::string(Field(row, 1)), i);
    // Definition rows are entered here too, under their kind. Since i only grows, each list is in
    // ascending order, which the lower_bound in IndexedApplicationRow depends on.
    index.variants[std::string(Field(row, 1))].push_back(i);
  }
  return index;
}

std::optional<std::size_t> IndexedDefinitionRow(const ConfigIndex& index,
                                                std::string_view kind_app) {
  auto definition = index.definitions.find(kind_app);
  if (definition == index.definitions.end()) return std::nullopt;
  return definition->second;
}

std::optional<std::size_t> IndexedApplicationRow(const ConfigIndex& index,
                                                 std::size_t definitionRow,
                                                 std::string_view variant) {
  if (variant == kDefaultVariant) {
    // "default" goes by position alone. A Definition row that is the table's last has nothing
    // below it: with 3 rows and the definition at 2, 3 < 3 fails and nothing is found.
    if (definitionRow + 1 < index.rowCount) return definitionRow + 1;
    return std::nullopt;
  }
  // A request row without a variant (field 1 absent or blank) names none; it
  // must not pick whatever row happens to have an empty field 1.
  if (variant.empty()) return std::nullopt;
  auto rows = index.variants.find(variant);
  if (rows == index.variants.end()) return std::nullopt;
  // Gives the first listed row not above the Definition row, that row itself included. With rows
  // 1, 4 and 7 and the definition at 3, the result is 4; with the definition at 8 there is none.
  auto at = std::lower_bound(rows->second.begin(), rows->second.end(), definitionRow);
  if (at == rows->second.end()) return std::nullopt;
  return *at;
}

std::optional<std::size_t> FindDefinitionRow(std::span<const TableRow> configRows,
                                             std::string_view kind_app) {
  // Scans the whole table on each call; for repeated searches, build one ConfigIndex and use the
  // Indexed functions.
  return IndexedDefinitionRow(IndexConfigRows(configRows), kind_app);
}

std::optional<std::size_t> FindApplicationRow(std::span<const TableRow> configRows,
                                              std::size_t definitionRow, std::string_view variant) {
  return IndexedApplicationRow(IndexConfigRows(configRows), definitionRow, variant);
}
