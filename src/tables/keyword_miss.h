// A first field that was meant as a keyword and is none, since every keyword
// is compared exactly: for the checks that tell so.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The bytes of word as a set of 32, by their low five bits: a letter and its
// other case fall together, as the comparison folds them.
constexpr std::uint32_t LettersOf(std::string_view word) {
  std::uint32_t letters = 0;
  for (char c : word) letters |= std::uint32_t{1} << (static_cast<unsigned char>(c) & 31);
  return letters;
}

// A keyword with its letters, taken once for the comparisons of many fields.
struct KeywordLetters {
  std::string_view keyword;
  std::uint32_t letters = 0;
};
constexpr KeywordLetters WithLetters(std::string_view keyword) {
  return {keyword, LettersOf(keyword)};
}

// Whether field, not keyword itself, is close to it: the same but for the
// letter case of ASCII letters and trailing blanks (the reader has taken the
// leading ones), and then at most two letters off, missing, added or swapped
// with the next one.
bool MissesKeyword(std::string_view field, std::string_view keyword);

// The first of keywords that field comes close to as MissesKeyword tells;
// none when field is one of them or close to none. Asked of every first
// field of a to-do file: a field far from every keyword costs a comparison
// of lengths and of letter sets with each.
std::optional<std::string_view> MissedKeyword(std::string_view field,
                                              std::span<const KeywordLetters> keywords);
