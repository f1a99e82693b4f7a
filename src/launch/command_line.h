// The Windows way of turning a parameter string into separate arguments, for
// platforms where the started program receives an argument vector.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits parameters into arguments as Windows' own parser, CommandLineToArgvW,
// splits what follows the program name:
// - blanks and tabs outside double quotes separate arguments; nothing else does;
// - a double quote opens or closes a quoted part, which may be empty ("" is an
//   empty argument) and may stand inside an argument (a"b c"d is ab cd);
// - 2n backslashes before a double quote give n backslashes, and the quote
//   opens or closes; 2n+1 give n backslashes and a literal quote; backslashes
//   not before a quote are literal;
// - inside a quoted part, "" gives one literal quote AND closes the part, so
//   a"b"" c d is ab" followed by c and d.
// The last rule is where the parsers differ: the C runtime of current Visual
// C++ (the Universal CRT) keeps the part open after "", which makes a"b"" c d
// the one argument ab" c d, while CommandLineToArgvW closes it. Windows hands
// the command line to each program's own runtime, so a program may parse
// this one case differently; here the system parser is followed.
std::vector<std::string> SplitCommandLine(std::string_view parameters);
