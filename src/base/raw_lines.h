// Reading a text file line by line as it stands, for the operations that copy
// lines rather than parse rows.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Reads every line of the Windows text in file (positioned at its start) into
// *lines, each without its line end; a last line without one is a line too.
// Lines are kept whole however long they are. False when a read failed, as
// distinct from the end of the data; *lines then holds what came before.
// Running out of memory throws std::bad_alloc: the caller knows what it must
// undo before the run ends.
bool ReadRawLines(std::FILE* file, std::vector<std::string>* lines);
