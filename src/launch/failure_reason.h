// The platform's reason for a failed start, as the log line quotes it.
#pragma once

#include <string_view>

// reason without its trailing periods, carriage returns, line feeds and
// blanks: system messages end in any of these ("File not found.\r\n"), and
// the log line puts its own period after the reason.
std::string_view TrimmedReason(std::string_view reason);
