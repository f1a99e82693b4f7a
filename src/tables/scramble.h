// The line codec of the configuration file.
#pragma once

#include <span>
#include <string>
#include <string_view>

// Added to every byte of a stored line, modulo 256.
extern const unsigned char scrambleOffset;

// Adds scrambleOffset to every byte of line, in place.
void ScrambleLine(std::string* line);

// Subtracts scrambleOffset from every byte of line, in place.
void UnscrambleLine(std::string* line);
void UnscrambleBytes(std::span<char> line);

// Whether plain can be stored scrambled and read back as it was: no byte of it
// becomes NUL, LF, CR or Ctrl-Z on the way.
bool CanStoreScrambled(std::string_view plain);
