// A configuration file written as plain text, where a scrambled one belongs:
// told apart by the Definition rows, which every configuration has and which
// scrambling turns into other text.
#pragma once

#include <optional>
#include <span>
#include <string>

// The line, counted from 1, of the first Definition row of storedLines read as
// plain text, when they hold one that way and none once unscrambled; nothing
// for a scrambled configuration, or for lines that hold no Definition row
// either way.
std::optional<int> PlainTextDefinitionLine(std::span<const std::string> storedLines);

// What is wrong with such a file, for the messages that say so.
inline constexpr const char* kPlainTextConfig =
    "plain text, not a scrambled configuration (a configure block stores it scrambled)";
