// Which rows one application request uses: its request row in the to-do
// table, and its kind's Definition row and its variant's application row in
// the configuration table. Pure functions over the rows; every field is read
// through Field(), so no row is read beyond its last field.
#pragma once

#include <bitset>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/globals.h"
#include "tables/row_table.h"

// One field of the application-list row: the application kind and, when the
// field has a second word, the variant that selects the request row.
struct AppRequest {
  std::string_view kind_app;
  std::optional<std::string_view> spec_app;
};

// The first two words of appSpec (words are split at blanks only); nothing
// when appSpec holds no word. Further words are ignored.
std::optional<AppRequest> ParseAppSpec(std::string_view appSpec);

// Index of the first row at or after first whose field 0 is request.kind_app
// and, only when request.spec_app is given, whose field 1 is spec_app.
std::optional<std::size_t> FindRequestRow(std::span<const TableRow> toDoRows, std::size_t first,
                                          const AppRequest& request);

// Index of the first row whose field 0 is "Definition" and field 1 is kind_app.
std::optional<std::size_t> FindDefinitionRow(std::span<const TableRow> configRows,
                                             std::string_view kind_app);

// Index of the application row of variant: for "default" the row directly
// below the Definition row, whatever it holds; for any other name the first
// row from the Definition row itself on whose field 1 is variant, searching on
// past later Definition rows. An empty variant finds nothing.
std::optional<std::size_t> FindApplicationRow(std::span<const TableRow> configRows,
                                              std::size_t definitionRow, std::string_view variant);

// Hashes std::string keys and looks them up by std::string_view alike.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};
template <typename Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

// The request rows that a set of requests asks for, found in one scan from
// the first request row down that stops once every one is found: for each
// wanted kind the first row whose field 0 is the kind, and for each wanted
// kind and variant the first whose field 1 is the variant as well.
struct RequestIndex {
  struct KindRows {
    std::optional<std::size_t> first;               // the first row of the kind
    TextMap<std::optional<std::size_t>> byVariant;  // the first row of each wanted variant
  };
  TextMap<KindRows> kinds;
  // The lengths and first bytes of the wanted kinds: most rows fail one of
  // these tests and are passed over without a hash.
  std::bitset<LINE_MAX_CHARS + 1> kindLengths;
  std::bitset<256> kindFirstBytes;
};

RequestIndex IndexRequestRows(std::span<const TableRow> toDoRows, std::size_t first,
                              std::span<const AppRequest> wanted);

// Whether request was among the requests the index was built for.
bool IndexCovers(const RequestIndex& index, const AppRequest& request);

// The request row of request, which the index must cover: the row that
// FindRequestRow gives.
std::optional<std::size_t> IndexedRequestRow(const RequestIndex& index, const AppRequest& request);

// The rows of a configuration table by what the searches look for, from one
// scan: the first Definition row of each kind, and for each variant name the
// rows whose field 1 is it, in table order.
struct ConfigIndex {
  std::size_t rowCount = 0;
  TextMap<std::size_t> definitions;
  TextMap<std::vector<std::size_t>> variants;
};

ConfigIndex IndexConfigRows(std::span<const TableRow> configRows);

// What FindDefinitionRow and FindApplicationRow give, from the index.
std::optional<std::size_t> IndexedDefinitionRow(const ConfigIndex& index,
                                                std::string_view kind_app);
std::optional<std::size_t> IndexedApplicationRow(const ConfigIndex& index,
                                                 std::size_t definitionRow,
                                                 std::string_view variant);
