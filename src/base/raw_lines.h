// Reading a text file line by line as it stands, for the operations that copy
// lines rather than parse rows.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "base/file_error.h"

// Reads the next line of the Windows text in file into *line, without its
// line end; a last line without one is a line too. Lines are kept whole
// however long they are. False at the end of the data and on a read error,
// which std::ferror then tells. *line is given no room in advance, only what
// the line grows to, so that it can be moved into a list of lines as it is.
// Running out of memory throws std::bad_alloc: the caller knows what it must
// undo before the run ends.
bool ReadRawLine(std::FILE* file, std::string* line);

// Reads every line of file (positioned at its start) into *lines, as
// ReadRawLine reads them. A failure when a read failed, as distinct from the
// end of the data; *lines then holds what came before.
FileError ReadRawLines(std::FILE* file, std::vector<std::string>* lines);
