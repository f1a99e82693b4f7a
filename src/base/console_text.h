// Text for the person at the console: every message, usage, answer and dry
// run trace that the program writes to standard output or standard error
// goes through here.
#pragma once

#include <cstdio>
#include <string_view>

#include "base/formatted_text.h"

// Writes the UTF-8 text to stream (stdout or stderr). A file or a pipe gets
// the bytes as they are, through the stream. On Windows a stream that is a
// console gets the text as UTF-16, so that every character shows whatever
// the console's code page (which stays as the user set it), LF as CR LF as
// the console's text mode writes it. True when all of it was written.
bool ConsoleWrite(std::FILE* stream, std::string_view text);

// Formats as printf does, each string argument shown as ShownText shows it
// (a name's control characters escaped), and writes the text as ConsoleWrite
// does.
bool ConsolePrint(std::FILE* stream, const char* format, ...) ZELK_PRINTF(2, 3);
