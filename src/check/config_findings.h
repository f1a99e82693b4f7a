// The checks of a configuration, row by row, against the rules by which the
// launches pick their rows: what no request can reach, what a request reaches
// and cannot start.
#pragma once

#include <string>
#include <vector>

#include "tables/line_note.h"
#include "tables/row_table.h"

// One thing wrong with a configuration, at the line that holds it.
using ConfigFinding = LineNote;

// The findings on the rows of config, a configuration's table, each at the
// line its row stands on, in line order: rows that no request
// can reach (no Definition row above them, a variant that an earlier row of
// the kind already answers, a second Definition row of a kind), a Definition
// row without an application row directly below it, a first field that misses
// "Definition" only by letter case or blanks, a kind or a variant with a blank
// at an end, an application row that a request reaches but that names no
// program, and no Definition row at all (at line 1). Pure.
std::vector<ConfigFinding> RowFindings(const RowTable& config);

// The findings on the programs of the application rows that a request can
// reach and that name one: each program that a launch from directory would
// not find or not start, as the dry run looks it up.
std::vector<ConfigFinding> ProgramFindings(const RowTable& config, const std::string& directory);
