// Streams on memory through glibc's fopencookie: the reads come from the
// string itself, so a change to it shows in the next read that the stream's
// buffer does not already hold.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/stream_text.h"
#include "memory_file.h"

namespace {

ssize_t ReadMemory(void* cookie, char* buffer, std::size_t size) {
  auto* file = static_cast<MemoryFile*>(cookie);
  if (file->readPos >= file->bytes.size()) return 0;
  std::size_t count = std::min(size, file->bytes.size() - file->readPos);
  std::memcpy(buffer, file->bytes.data() + file->readPos, count);
  file->readPos += count;
  return static_cast<ssize_t>(count);
}

int SeekMemory(void* cookie, off64_t* offset, int whence) {
  auto* file = static_cast<MemoryFile*>(cookie);
  off64_t base = whence == SEEK_SET   ? 0
                 : whence == SEEK_CUR ? static_cast<off64_t>(file->readPos)
                                      : static_cast<off64_t>(file->bytes.size());
  if (*offset < -base) return -1;
  *offset += base;
  file->readPos = static_cast<std::size_t>(*offset);
  return 0;
}

ssize_t Discard(void*, const char*, std::size_t size) {
  return static_cast<ssize_t>(size);
}

int CloseMemory(void*) {
  return 0;
}

}  // namespace

void SetMemoryFile(MemoryFile* file, std::string_view bytes) {
  file->bytes.assign(bytes);
}

FileHandle OpenMemoryFile(MemoryFile* file) {
  file->readPos = 0;
  return FileHandle(fopencookie(file, "rb", {ReadMemory, nullptr, SeekMemory, CloseMemory}));
}

FileHandle DiscardingStream() {
  return FileHandle(fopencookie(nullptr, "wb", {nullptr, Discard, nullptr, CloseMemory}));
}
