// The one place where the program's UTF-8 becomes the UTF-16 of the system's
// wide calls, and back.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "base/long_path.h"
#include "base/system_paths.h"
#include "base/utf8.h"

std::wstring WideFromUtf8(std::string_view text) {
  std::u16string wide = Utf16FromUtf8(text);
  return std::wstring(wide.begin(), wide.end());
}

std::string Utf8FromWide(std::wstring_view text) {
  return Utf8FromUtf16(std::u16string(text.begin(), text.end()));
}

std::filesystem::path PathFromUtf8(const std::string& path) {
  // The plain form: the C runtime's stat, under std::filesystem, takes the
  // "?" of the long form for a wildcard and finds nothing.
  return std::filesystem::path(WideFromUtf8(path));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  return Utf8FromWide(path.native());
}

std::wstring SystemPath(const std::string& path) {
  // Made full and extended-length, so that no length of it is refused.
  std::wstring wide = WideFromUtf8(path);
  // Taken as it stands: the system neither completes nor cleans it up.
  if (wide.empty() || IsExtendedLengthPath(wide)) return wide;
  std::wstring full(wide.size() + MAX_PATH, L'\0');
  for (;;) {
    DWORD length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // Left to the call that takes it to refuse.
    if (length == 0) return wide;
    if (length < full.size()) {
      full.resize(length);
      return ExtendedLengthPath(full);
    }
    full.resize(length);
  }
}

std::optional<std::string> EnvironmentVariable(const char* name) {
  // The narrow environment would hold the ANSI code page's form of the value.
  const wchar_t* value = _wgetenv(WideFromUtf8(name).c_str());
  if (value == nullptr) return std::nullopt;
  return Utf8FromWide(value);
}
