// Paths of any length on Windows: the system takes a path of MAX_PATH (260)
// characters or more only in its extended-length form, "\\?\C:\..." or
// "\\?\UNC\server\share\...". Pure functions, so that the rules can be
// tested on every platform.
#pragma once

#include <string>
#include <string_view>

// Whether path is already past the length rule: "\\?\...", a device
// ("\\.\NUL") or the system's own form "\??\...".
bool IsExtendedLengthPath(std::wstring_view path);

// The extended-length form of fullPath, a full path as GetFullPathNameW gives
// it (separators "\", no "." or ".." left): "\\?\" before a drive path,
// "\\?\UNC\" in place of the "\\" of a share. A path already in that form or
// in the device form ("\\.\NUL") is kept, and so is anything else, which
// has no extended form.
std::wstring ExtendedLengthPath(std::wstring_view fullPath);
