// Which rows one application request uses: its request row in the to-do
// table, and its kind's Definition row and its variant's application row in
// the configuration table. Pure functions over the rows; every field is read
// through Field(), so no row is read beyond its last field.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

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
