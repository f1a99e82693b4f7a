// The row kinds of the to-do file, told apart by their first field.
#pragma once

#include <array>
#include <string_view>

#include "tables/row_table.h"

inline constexpr std::string_view kStartKeyword = "start";
inline constexpr std::string_view kConfigFileKeyword = "configfile";
inline constexpr std::string_view kLogFileKeyword = "logfile";
inline constexpr std::string_view kDecodeKeyword = "decryptConfigurationFile";
inline constexpr std::string_view kConfigureKeyword = "configure";
inline constexpr std::string_view kEndConfigureKeyword = "ENDconfigure";
inline constexpr std::string_view kVersionKeyword = "version";

// Every keyword above, for the checks that look for a near miss of one.
inline constexpr std::array<std::string_view, 7> kToDoKeywords = {
    kStartKeyword,     kConfigFileKeyword,   kLogFileKeyword, kDecodeKeyword,
    kConfigureKeyword, kEndConfigureKeyword, kVersionKeyword,
};

// Whether field is one of the keywords above: the first field of every row
// the to-do file's scans look for.
inline bool IsToDoKeyword(std::string_view field) {
  switch (field.size()) {
    case kStartKeyword.size():
      return field == kStartKeyword;
    case kLogFileKeyword.size():  // and kVersionKeyword
      return field == kLogFileKeyword || field == kVersionKeyword;
    case kConfigureKeyword.size():
      return field == kConfigureKeyword;
    case kConfigFileKeyword.size():
      return field == kConfigFileKeyword;
    case kEndConfigureKeyword.size():
      return field == kEndConfigureKeyword;
    case kDecodeKeyword.size():
      return field == kDecodeKeyword;
    default:
      return false;
  }
}

// Whether row's first field is exactly keyword (never empty); a row without
// fields is of no kind. Inline: the scans ask it of every row, several times.
inline bool IsRowOfKind(const TableRow& row, std::string_view keyword) {
  if (row.paramCount == 0) return false;
  std::string_view first = row.params[0];
  // Nearly every row is of no kind: its length or its first letter tells so
  // before any comparison of the text.
  return first.size() == keyword.size() && first.front() == keyword.front() && first == keyword;
}
