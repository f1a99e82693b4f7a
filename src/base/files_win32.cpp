// Where a path meets Windows: the program holds UTF-8, the system's wide
// calls take UTF-16, and this file is the one place that converts.
#include "base/files.h"

#include <windows.h>

#include <cwchar>
#include <filesystem>
#include <string>
#include <system_error>

std::wstring WideFromUtf8(std::string_view text) {
  if (text.empty()) return {};
  int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                   nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                      length);
  return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                   nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                      length, nullptr, nullptr);
  return narrow;
}

FileHandle OpenFile(const std::string& path, const char* mode) {
  std::wstring widePath = WideFromUtf8(path);
  std::error_code error;
  if (std::filesystem::is_directory(std::filesystem::path(widePath), error)) return nullptr;
  std::wstring wideMode = WideFromUtf8(std::string(mode) + "b");
  return FileHandle(_wfopen(widePath.c_str(), wideMode.c_str()));
}
