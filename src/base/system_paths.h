// Paths where they meet the system: the program holds every path as UTF-8,
// POSIX takes its bytes as they are and Windows takes its UTF-16. A path that
// is not valid UTF-8 names no file on Windows.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The std::filesystem form of path: its bytes on POSIX, its UTF-16 on
// Windows (empty when path is not valid UTF-8 there).
std::filesystem::path PathFromUtf8(const std::string& path);

// The UTF-8 form of path, as the program holds paths.
std::string Utf8FromPath(const std::filesystem::path& path);

// Windows only: the one conversion between the program's UTF-8 and the
// system's UTF-16, with the rules of base/utf8.h (empty for text that is not
// valid UTF-8; a lone surrogate keeps its own three-byte form).
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// Windows only: path as the system's wide calls take it, a full path in its
// extended-length form; empty when path is not valid UTF-8.
std::wstring SystemPath(const std::string& path);

// The value of the environment variable name (ASCII) as UTF-8; none when it
// is not set. Windows reads the UTF-16 environment, which holds every name.
std::optional<std::string> EnvironmentVariable(const char* name);
