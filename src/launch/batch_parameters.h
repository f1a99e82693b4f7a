// What a batch program may be handed. The Windows shell starts a .bat or
// .cmd file through the command interpreter, which reads the parameter
// string as part of a command line: what follows an "&" or a "|" runs as a
// command of its own, "<" and ">" redirect, "^" and "%" change what the rest
// says, and a tab, CR or LF ends or splits the command. No quoting makes every
// such value safe, so a parameter string holding one is not handed over at
// all. Pure functions, so that the rule can be tested on every platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Whether path, the file a start opens, is a batch program: its extension is
// .bat or .cmd, whatever the letter case.
bool IsBatchProgram(std::string_view path);

// The first character of parameters that the command interpreter would obey
// rather than pass on: one of & | < > ^ %, or a tab, CR or LF. None when
// the string may be handed to a batch program as it stands.
std::optional<char> CharacterBatchWouldObey(std::string_view parameters);

// c as a message names it: a tab, CR or LF by its name ("tab"), any other
// character between single quotes ("'&'").
std::string CharacterName(char c);
