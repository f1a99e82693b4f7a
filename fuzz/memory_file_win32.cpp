// No stream on memory in the C runtime: the bytes are kept in a file of the
// work folder, a file of its own for each MemoryFile, rewritten in place (the
// runtime opens files shared, so an open stream sees the rewrite).
#include <cstdio>
#include <string>

#include "base/file_system.h"
#include "base/stream_text.h"
#include "base/system_paths.h"
#include "fuzz_files.h"
#include "memory_file.h"

void SetMemoryFile(MemoryFile* file, std::string_view bytes) {
  static unsigned long lastNumber = 0;
  if (file->path.empty()) {
    file->path = WorkFolder() / ("memory-" + std::to_string(++lastNumber) + ".txt");
  }
  file->bytes.assign(bytes);
  WriteFileBytes(file->path, bytes);
}

FileHandle OpenMemoryFile(MemoryFile* file) {
  return OpenFile(Utf8FromPath(file->path), "r").value;
}

FileHandle DiscardingStream() {
  return FileHandle(std::fopen("NUL", "wb"));
}
