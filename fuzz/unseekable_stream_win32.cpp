// An anonymous pipe of the C runtime, sized to hold all of the data.
#include <fcntl.h>
#include <io.h>

#include <algorithm>

#include "base/stream_text.h"
#include "fuzz_files.h"

namespace {

constexpr std::size_t kPipeRoom = 32 * 1024;

}  // namespace

FileHandle UnseekableStream(std::string_view bytes, std::size_t* kept) {
  int ends[2];
  if (_pipe(ends, static_cast<unsigned>(kPipeRoom) * 2, _O_BINARY) != 0) return nullptr;
  *kept = std::min(bytes.size(), kPipeRoom);
  bool written =
      _write(ends[1], bytes.data(), static_cast<unsigned>(*kept)) == static_cast<int>(*kept);
  _close(ends[1]);
  FileHandle stream(written ? _fdopen(ends[0], "rb") : nullptr);
  if (!stream) _close(ends[0]);
  return stream;
}
