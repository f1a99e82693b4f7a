// A first field that was meant as a keyword and is none, since every keyword
// is compared exactly: for the checks that tell so.
#pragma once

#include <string_view>

// Whether field differs from keyword only in the letter case of ASCII
// letters or in trailing blanks (the reader has taken the leading ones).
bool MissesKeyword(std::string_view field, std::string_view keyword);
