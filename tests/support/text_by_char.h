// The Windows text form read one character at a time, as the C stream
// functions give it: the reference that the program's line scan is held
// against.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Reads the next line of Windows text from file into text: up to and
// including the next LF, at most maxChars characters, CR LF read as LF, and a
// Ctrl-Z ending the data for this and every later read. False when not one
// character could be read.
bool ReadTextLineByChar(std::FILE* file, std::size_t maxChars, std::string& text);
