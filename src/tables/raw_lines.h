// Reading a text file line by line as it stands, for the operations that copy
// lines rather than parse rows: the line scan of the table reader
// (line_reader.h), whose pieces of LINE_MAX_CHARS characters are put
// together again into whole lines, not cut at a NUL.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_error.h"
#include "tables/line_reader.h"

// A reader of a file's lines from its current position.
struct RawLineReader {
  LineReader scan;
};

// Running out of memory throws std::bad_alloc here and in ReadRawLine: the
// caller knows what it must undo before the run ends.
RawLineReader StartRawLines(std::FILE* file);

// Reads the next whole line into *line without its line end; false at the
// end of the data or on a read error (std::ferror tells).
bool ReadRawLine(RawLineReader* reader, std::string* line);

// The line of the file, counted from 1, that the next ReadRawLine reads.
inline std::size_t LineOfNext(const RawLineReader& reader) {
  return reader.scan.lineEnds + 1;
}

// Reads every line of file (positioned at its start) into *lines, as
// ReadRawLine reads them. A failure when a read failed, as distinct from the
// end of the data; *lines then holds what came before.
FileError ReadRawLines(std::FILE* file, std::vector<std::string>* lines);

// The lines of bytes, a file's bytes already read, as ReadRawLines reads
// them from the file.
std::vector<std::string> RawLinesOf(std::string_view bytes);
