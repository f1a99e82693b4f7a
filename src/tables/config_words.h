// The words of the configuration file that its rows are found by.
#pragma once

#include <string_view>

// Field 0 of the row that defines a kind and names its value fields.
inline constexpr std::string_view kDefinitionKeyword = "Definition";
// The variant of the application row directly below a Definition row.
inline constexpr std::string_view kDefaultVariant = "default";
