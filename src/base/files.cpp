#include "base/files.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr int kCtrlZ = 0x1A;

}  // namespace

bool CloseChecked(FileHandle file) {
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

bool WriteText(std::FILE* file, const std::string& text) {
  std::string stored;
  stored.reserve(text.size() + text.size() / 16 + 2);
  for (char c : text) {
    if (c == '\n') stored.push_back('\r');
    stored.push_back(c);
  }
  return std::fwrite(stored.data(), 1, stored.size(), file) == stored.size();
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

bool CopyPermissions(const std::string& from, const std::string& to) {
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::status(PathFromUtf8(from), error);
  if (error) return false;
  std::filesystem::permissions(PathFromUtf8(to), status.permissions(),
                               std::filesystem::perm_options::replace, error);
  return !error;
}
