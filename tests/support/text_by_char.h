// The Windows text form read one character at a time, as the C stream
// functions give it: the reference that the program's line scan is held
// against.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// Reads the next line of Windows text from file into text: up to and
// including the next LF, at most maxChars characters, CR LF read as LF, and a
// Ctrl-Z ending the data for this and every later read. False when not one
// character could be read.
bool ReadTextLineByChar(std::FILE* file, std::size_t maxChars, std::string& text);

// A line as the table reader takes it, read by ReadTextLineByChar: at most
// maxChars characters, without its line feed, cut at its first NUL; and the
// line of the file, counted from 1, that it begins on, after as many pieces
// as ended at a line feed.
struct PieceByChar {
  std::string text;
  int line = 0;
};
std::vector<PieceByChar> PiecesByChar(std::FILE* file, std::size_t maxChars);
