#include "base/files.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr int kCtrlZ = 0x1A;

}  // namespace

bool CloseChecked(FileHandle file) {
  // fflush(nullptr) would flush every stream, and fclose(nullptr) is undefined.
  if (!file) return false;
  bool ok = std::fflush(file.get()) == 0 && !std::ferror(file.get());
  return std::fclose(file.release()) == 0 && ok;
}

bool ReadTextLine(std::FILE* file, std::size_t maxChars, std::string& text) {
  text.clear();
  while (text.size() < maxChars) {
    int c = std::getc(file);
    if (c == EOF) break;
    if (c == kCtrlZ) {
      std::ungetc(c, file);
      break;
    }
    if (c == '\r') {
      int next = std::getc(file);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, file);
      }
    }
    text.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return !text.empty();
}

bool WriteText(std::FILE* file, std::string_view text) {
  // Each run up to a line feed goes to the stream's buffer as it stands,
  // without a converted copy of the whole text.
  while (!text.empty()) {
    std::size_t lf = text.find('\n');
    std::size_t run = lf == std::string_view::npos ? text.size() : lf;
    if (std::fwrite(text.data(), 1, run, file) != run) return false;
    if (lf == std::string_view::npos) break;
    if (std::fwrite("\r\n", 1, 2, file) != 2) return false;
    text.remove_prefix(lf + 1);
  }
  return true;
}

bool IsDirectory(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(PathFromUtf8(path), error);
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  bool same = std::filesystem::equivalent(PathFromUtf8(a), PathFromUtf8(b), error);
  return same && !error;
}
