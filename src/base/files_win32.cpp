// Where a path meets Windows: the program holds UTF-8, the system's wide
// calls take UTF-16, and this file is the one place that converts.
#include "base/files.h"

#include <windows.h>

#include <cerrno>
#include <cwchar>
#include <filesystem>
#include <string>

#include "base/utf8.h"

std::wstring WideFromUtf8(std::string_view text) {
  std::u16string wide = Utf16FromUtf8(text);
  return std::wstring(wide.begin(), wide.end());
}

std::string Utf8FromWide(std::wstring_view text) {
  return Utf8FromUtf16(std::u16string(text.begin(), text.end()));
}

FileHandle OpenFile(const std::string& path, const char* mode) {
  // The same codes as the POSIX twin gives, for the reason on the console.
  if (!IsValidUtf8(path)) {
    errno = EILSEQ;
    return nullptr;
  }
  if (IsDirectory(path)) {
    errno = EISDIR;
    return nullptr;
  }
  std::wstring wideMode = WideFromUtf8(std::string(mode) + "b");
  return FileHandle(_wfopen(WideFromUtf8(path).c_str(), wideMode.c_str()));
}

std::filesystem::path PathFromUtf8(const std::string& path) {
  return std::filesystem::path(WideFromUtf8(path));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  return Utf8FromWide(path.native());
}

bool RemoveFile(const std::string& path) {
  // No file can bear a name that has no UTF-16 form.
  if (!IsValidUtf8(path)) return true;
  errno = 0;
  return _wremove(WideFromUtf8(path).c_str()) == 0 || errno == ENOENT;
}

bool RenameOver(const std::string& from, const std::string& to) {
  if (!IsValidUtf8(from) || !IsValidUtf8(to)) return false;
  return MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING) != 0;
}
