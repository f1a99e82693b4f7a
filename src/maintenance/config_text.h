// The bytes of the two files that the configuration maintenance writes, made
// from lines. Pure functions.
#pragma once

#include <span>
#include <string>
#include <string_view>

// The configuration file holding lines: each scrambled, followed by CR LF.
std::string StoredConfigText(std::span<const std::string> lines);

// The decoded copy of a configuration file whose stored lines are storedLines:
// each unscrambled, followed by lineEnd (CR LF in the copy's file), up to the
// first stored line that reads "ENDconfigure" as it stands, which is left out
// with everything after it.
std::string DecodedConfigText(std::span<const std::string> storedLines,
                              std::string_view lineEnd = "\r\n");
