// A pipe: POSIX refuses every seek on it with ESPIPE.
#include <unistd.h>

#include <algorithm>

#include "base/stream_text.h"
#include "fuzz_files.h"

namespace {

// What Linux pipes hold by default is 64 KiB; stay well within it so the
// write never waits for a reader.
constexpr std::size_t kPipeRoom = 32 * 1024;

}  // namespace

FileHandle UnseekableStream(std::string_view bytes, std::size_t* kept) {
  int ends[2];
  if (pipe(ends) != 0) return nullptr;
  *kept = std::min(bytes.size(), kPipeRoom);
  bool written = write(ends[1], bytes.data(), *kept) == static_cast<ssize_t>(*kept);
  close(ends[1]);
  FileHandle stream(written ? fdopen(ends[0], "rb") : nullptr);
  if (!stream) close(ends[0]);
  return stream;
}
