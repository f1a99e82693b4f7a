// The working directory of a start on Windows: CreateProcess and
// ShellExecuteEx take it only shorter than MAX_PATH, with room for its final
// separator and the terminating null, and have no long form for it. Pure
// functions, so that the rule can be tested on every platform.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The most UTF-16 units of a working directory without its final separator:
// MAX_PATH (260) less the separator and the null.
inline constexpr std::size_t kLongestStartDirectory = 258;

// Why a program cannot be started with the full path fullDirectory (UTF-16,
// a final separator or none) as its working directory: the reason, which
// says how long it is, or empty when it can.
std::string StartDirectoryRefusal(std::u16string_view fullDirectory);
