// The configure block of a to-do file, found among its raw lines, and the
// check that its lines can serve as lines of a configuration file. Pure
// functions.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The lines after the first line that reads exactly "configure", up to but not
// including the next line that reads exactly "ENDconfigure", or up to the last
// line when there is none. Nothing when no line reads exactly "configure".
// Lines are compared whole: blanks, commas and "#" are ordinary characters.
std::optional<std::span<const std::string>> FindConfigureBlock(
    const std::vector<std::string>& lines);

// Whether line, stored scrambled, reads back as this one line: it fits the
// table reader's line of LINE_MAX_CHARS characters, and no byte of it turns
// into a byte that ends or cuts a stored line, nor is a NUL that the reader
// would end it at.
bool CanStoreConfigLine(std::string_view line);

// Why line cannot be stored, by the rules of CanStoreConfigLine.
enum class LineFault { kNone, kTooLong, kHoldsNul, kScrambledBreaks };
LineFault ConfigLineFault(std::string_view line);

// Why a line with fault cannot be stored, in words for a person; empty for
// kNone.
std::string LineFaultText(LineFault fault);

// The number, counted from 1, of the first line of block that cannot be
// stored; 0 when every line can.
int FirstUnstorableLine(std::span<const std::string> block);
