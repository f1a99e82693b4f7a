// The rules that turn one line of a table file into a row: which lines are
// data lines, and how a data line splits into fields. Pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Advances text past leading space characters (a tab is no blank).
void SkipBlanks(std::string_view* text);

// The text of a line as read (line feed included, if any) reduced by the line
// rule: the line feed removed, the text cut at a NUL, unscrambled when
// scrambled is 1, leading blanks skipped. Nothing when the line is no data
// line: nothing remains, or the first character left is "#".
std::optional<std::string> DataLineText(std::string line, int scrambled);

// Splits a data line at commas as strtok does (runs of commas separate like
// one, no empty pieces); each field loses its leading blanks and keeps its
// trailing ones, so a piece of blanks only is an empty field.
std::vector<std::string> SplitFields(std::string_view text);

// The words of text, separated by blanks only, as strtok with " " gives them.
std::vector<std::string_view> SplitWords(std::string_view text);
