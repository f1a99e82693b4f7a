#include "base/long_path.h"

namespace {

bool IsSlash(wchar_t c) {
  return c == L'\\' || c == L'/';
}

bool IsDriveLetter(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

}  // namespace

bool IsExtendedLengthPath(std::wstring_view path) {
  return path.size() >= 4 && IsSlash(path[0]) && IsSlash(path[3]) &&
         ((IsSlash(path[1]) && (path[2] == L'?' || path[2] == L'.')) ||
          (path[1] == L'?' && path[2] == L'?'));
}

std::wstring ExtendedLengthPath(std::wstring_view fullPath) {
  if (IsExtendedLengthPath(fullPath)) return std::wstring(fullPath);
  // A share: "\\server\share\..." with a server name after the two slashes.
  if (fullPath.size() > 2 && IsSlash(fullPath[0]) && IsSlash(fullPath[1]) &&
      !IsSlash(fullPath[2])) {
    return L"\\\\?\\UNC\\" + std::wstring(fullPath.substr(2));
  }
  // "C:\...": a relative "C:name" has no extended form.
  if (fullPath.size() >= 3 && IsDriveLetter(fullPath[0]) && fullPath[1] == L':' &&
      IsSlash(fullPath[2])) {
    return L"\\\\?\\" + std::wstring(fullPath);
  }
  return std::wstring(fullPath);
}
