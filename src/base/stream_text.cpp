#include "base/stream_text.h"

#include <cerrno>
#include <string>

FileError CloseChecked(FileHandle file) {
  // fflush(nullptr) would flush every stream, and fclose(nullptr) is undefined.
  if (!file) return SystemError(EBADF);
  FileError error;
  // fclose alone can report success after a failed write: the stream's error
  // flag, set by that write along with errno, is what tells.
  if (std::fflush(file.get()) != 0 || std::ferror(file.get())) error = LastStreamError();
  if (std::fclose(file.release()) != 0 && !error.failed()) error = LastStreamError();
  return error;
}

FileError ReadAllBytes(std::FILE* file, std::string* bytes) {
  char piece[1 << 14];
  std::size_t got = 0;
  while ((got = std::fread(piece, 1, sizeof piece, file)) > 0) bytes->append(piece, got);
  return std::ferror(file) ? LastStreamError() : FileError{};
}

FileError WriteText(std::FILE* file, std::string_view text) {
  // Each run up to a line feed goes to the stream's buffer as it stands,
  // without a converted copy of the whole text.
  while (!text.empty()) {
    std::size_t lf = text.find('\n');
    std::size_t run = lf == std::string_view::npos ? text.size() : lf;
    if (std::fwrite(text.data(), 1, run, file) != run) return LastStreamError();
    if (lf == std::string_view::npos) break;
    if (std::fwrite("\r\n", 1, 2, file) != 2) return LastStreamError();
    text.remove_prefix(lf + 1);
  }
  return {};
}
