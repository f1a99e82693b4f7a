// The parameter string of one launch: the values of a request row, each behind
// the switch that the application row holds for its name.
#pragma once

#include <string>
#include <string_view>

#include "tables/row_table.h"

// The value name that asks for no blank in front of the next item.
inline constexpr std::string_view kDelSpaceMarker = "DelSpace";

// Appends to *parameters, for each field of requestRow from field 2 on, in
// order, the switch and value that field asks for:
// - the field's first word is the name, its second word (if any) the value;
// - the name "DelSpace" leaves out the blank in front of the next item that
//   is appended, and appends nothing itself;
// - any other name counts only when it is field k (the first such k from 2)
//   of definitionRow and field k-1 of applicationRow, the switch, is not empty;
// - a blank goes in front of each appended item, unless DelSpace came before;
// - the switch "--" appends the value alone; a switch ending in "=" is followed
//   directly by the value; any other switch by a blank and the value.
// Fields that count for nothing leave a pending DelSpace as it is. Nothing is
// cut for length.
void AssembleParameters(const TableRow& requestRow, const TableRow& definitionRow,
                        const TableRow& applicationRow, std::string* parameters);
