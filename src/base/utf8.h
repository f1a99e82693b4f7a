// UTF-8, the form of all text inside the program, and UTF-16, the form the
// Windows system calls take. Kept apart from the system so that its rules can
// be tested on every platform.
#pragma once

#include <string>
#include <string_view>

// Whether text is well-formed UTF-8: no stray or missing continuation byte,
// no overlong form, no surrogate, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The UTF-16 form of text; empty when text is not valid UTF-8, so that a
// name is never changed into another one.
std::u16string Utf16FromUtf8(std::string_view text);

// The UTF-8 form of text. A lone surrogate, which a Windows name may hold, is
// kept in its own three-byte form: the text reaches the log as it is, and
// IsValidUtf8 refuses it, so it names no file instead of another one.
std::string Utf8FromUtf16(std::u16string_view text);
