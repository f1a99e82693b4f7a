// Quoting one argument for a Windows command line, as programs quote the
// arguments they hand their children.
#pragma once

#include <string>

// arg as the C runtime's parser (and CommandLineToArgvW) gives it back as one
// argument: quoted only when it must be (empty, or holding a blank, a tab or a
// double quote), backslashes doubled only where a double quote follows them.
std::string QuotedArgument(const std::string& arg);
