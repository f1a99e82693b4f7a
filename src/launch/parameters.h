// The parameter string of one launch: the values of a request row, each behind
// the switch that the application row holds for its name.
#pragma once

#include <string>
#include <string_view>

#include "tables/row_table.h"

// The value name that asks for no blank in front of the next item.
inline constexpr std::string_view kDelSpaceMarker = "DelSpace";

// Appends to *parameters the switch and value each field of requestRow from
// field 2 on asks for, by the rules of docs/formats.md ("Switch forms",
// "DelSpace").
void AssembleParameters(const TableRow& requestRow, const TableRow& definitionRow,
                        const TableRow& applicationRow, std::string* parameters);
