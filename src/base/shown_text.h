// Names and values as messages for a person show them: a name read from a
// file or a command line may hold control characters, which a terminal would
// obey (ESC begins an escape sequence, BEL rings, CR and LF start a line) and
// which would split one message into several lines. The debug log keeps
// names as they are; standard output and standard error show them this way.
#pragma once

#include <string>
#include <string_view>

// text with every control character (C0, 0x00 to 0x1F, and DEL, 0x7F)
// written as an escape: \t, \n and \r for tab, line feed and carriage
// return, a backslash and three octal digits for the others (\033 for ESC,
// \007 for BEL, \177 for DEL). Every other byte, a backslash and the bytes of
// UTF-8 characters included, stays as it is, so that Windows paths read as
// they are written.
std::string ShownText(std::string_view text);
