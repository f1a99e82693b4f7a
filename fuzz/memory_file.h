// Input files of the fuzz targets that need no disk: where the platform can
// read a stream from memory (POSIX), the bytes stay in memory; elsewhere
// (Windows, whose replays only need to be right, not fast) they are kept in a
// file of the work folder. Either way the stream reads what the file holds at
// the time of each read, as a stream on a file that is rewritten while open.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/stream_text.h"

struct MemoryFile {
  std::string bytes;
  std::size_t readPos = 0;     // where the open stream reads next (memory)
  std::filesystem::path path;  // where the bytes are kept (work folder)
};

// Makes *file hold exactly bytes, also while a stream on it is open.
void SetMemoryFile(MemoryFile* file, std::string_view bytes);

// A seekable stream for reading *file from its start, in binary mode; one at
// a time per file, and *file must outlive it.
FileHandle OpenMemoryFile(MemoryFile* file);

// A stream for writing that keeps nothing: a debug log whose text no target
// looks at.
FileHandle DiscardingStream();
