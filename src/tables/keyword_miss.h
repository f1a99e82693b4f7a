// A first field that was meant as a keyword and is none, since every keyword
// is compared exactly: for the checks that tell so.
#pragma once

#include <string_view>

// Whether field, not keyword itself, is close to it: the same but for the
// letter case of ASCII letters and trailing blanks (the reader has taken the
// leading ones), and then at most two letters off, missing, added or swapped
// with the next one.
bool MissesKeyword(std::string_view field, std::string_view keyword);
