// The platform's reason for a failed start, as the log line quotes it.
#pragma once

#include <string>
#include <string_view>

// reason without its trailing periods, carriage returns, line feeds and
// blanks: system messages end in any of these ("File not found.\r\n"), and
// the log line puts its own period after the reason.
std::string_view TrimmedReason(std::string_view reason);

// message with its first insert, %1 (or %1!format!), filled with file
// wherever it stands: the system's texts name the file they are about that
// way ("%1 is not a valid Win32 application."). Any other insert stays as
// written, since nothing is known to fill it with.
std::string WithFileInsert(std::string_view message, std::string_view file);
