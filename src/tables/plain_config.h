// A configuration file written as plain text, where a scrambled one belongs:
// told apart by the Definition rows, which every configuration has and which
// scrambling turns into other text.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "tables/row_table.h"

// The line, counted from 1, of the first of rows that is a Definition row;
// nothing when none is.
std::optional<int> FirstDefinitionLine(std::span<const TableRow> rows);

// The line, counted from 1, of the first Definition row of the file whose
// bytes are storedBytes read as plain text, when it holds one that way and
// configTable, the same file read as a configuration (scrambled), holds none;
// nothing for a scrambled configuration, or for a file that holds no
// Definition row either way.
std::optional<int> PlainTextDefinitionLine(std::string_view storedBytes,
                                           const RowTable& configTable);

// What is wrong with such a file, for the messages that say so.
inline constexpr const char* kPlainTextConfig =
    "plain text, not a scrambled configuration (a configure block stores it scrambled)";
