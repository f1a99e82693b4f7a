// The row kinds of the to-do file, told apart by their first field.
#pragma once

#include <string_view>

#include "tables/row_table.h"

inline constexpr std::string_view kStartKeyword = "start";
inline constexpr std::string_view kConfigFileKeyword = "configfile";
inline constexpr std::string_view kLogFileKeyword = "logfile";
inline constexpr std::string_view kDecodeKeyword = "decryptConfigurationFile";
inline constexpr std::string_view kConfigureKeyword = "configure";
inline constexpr std::string_view kEndConfigureKeyword = "ENDconfigure";
inline constexpr std::string_view kVersionKeyword = "version";

// Whether row's first field is exactly keyword (never empty); a row without
// fields is of no kind.
bool IsRowOfKind(const TableRow& row, std::string_view keyword);
