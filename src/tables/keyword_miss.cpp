#include "tables/keyword_miss.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t kMostLettersOff = 2;
constexpr std::size_t kFar = kMostLettersOff + 1;

char Folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the word of letters lacks more of keyword's letters than
// kMostLettersOff edits could take away, each taking one at most; bytes that
// fall together in a set only lower the count, so no near miss is passed
// over.
bool LacksTooManyLetters(std::uint32_t letters, const KeywordLetters& keyword) {
  std::uint32_t lacking = keyword.letters & ~letters;
  for (std::size_t i = 0; i < kMostLettersOff && lacking != 0; ++i) lacking &= lacking - 1;
  return lacking != 0;
}

// The number of letters to change, drop, add or swap with the next one to
// turn a into b, letter case aside (optimal string alignment), or kFar when
// it is more than kMostLettersOff. Three rows of the table are kept; a row
// all at kFar or more ends the count, as no later row can come back under.
std::size_t LettersOff(std::string_view a, std::string_view b) {
  const std::size_t width = b.size() + 1;
  std::array<std::size_t, 3 * 64> small;
  std::vector<std::size_t> large;
  std::size_t* rows = small.data();
  if (3 * width > small.size()) {
    large.resize(3 * width);
    rows = large.data();
  }
  auto row = [&](std::size_t i) { return rows + (i % 3) * width; };
  for (std::size_t j = 0; j < width; ++j) row(0)[j] = std::min(j, kFar);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t* cur = row(i);
    const std::size_t* up = row(i - 1);
    cur[0] = std::min(i, kFar);
    std::size_t best = cur[0];
    for (std::size_t j = 1; j < width; ++j) {
      const char x = Folded(a[i - 1]), y = Folded(b[j - 1]);
      std::size_t d = std::min({up[j] + 1, cur[j - 1] + 1, up[j - 1] + (x == y ? 0 : 1)});
      if (i > 1 && j > 1 && x == Folded(b[j - 2]) && Folded(a[i - 2]) == y) {
        d = std::min(d, row(i - 2)[j - 2] + 1);
      }
      cur[j] = std::min(d, kFar);
      best = std::min(best, cur[j]);
    }
    if (best >= kFar) return kFar;
  }
  return row(a.size())[b.size()];
}

// The field without its trailing blanks (the reader has taken the leading
// ones), which is what is compared.
std::string_view WordOfField(std::string_view field) {
  std::size_t size = field.size();
  while (size > 0 && field[size - 1] == ' ') --size;
  return field.substr(0, size);
}

// A word whose length is far from the keyword's is no near miss, however
// long it is: it is not compared letter by letter.
bool LengthsApart(std::string_view word, std::string_view keyword) {
  const std::size_t apart =
      word.size() > keyword.size() ? word.size() - keyword.size() : keyword.size() - word.size();
  return apart > kMostLettersOff;
}

}  // namespace

bool MissesKeyword(std::string_view field, std::string_view keyword) {
  const KeywordLetters one = WithLetters(keyword);
  return MissedKeyword(field, std::span<const KeywordLetters>(&one, 1)).has_value();
}

std::optional<std::string_view> MissedKeyword(std::string_view field,
                                              std::span<const KeywordLetters> keywords) {
  const std::string_view word = WordOfField(field);
  if (word.empty()) return std::nullopt;
  std::optional<std::uint32_t> letters;  // taken once, and only when a length is near
  for (const KeywordLetters& keyword : keywords) {
    if (LengthsApart(word, keyword.keyword)) continue;
    if (!letters) letters = LettersOf(word);
    if (LacksTooManyLetters(*letters, keyword)) continue;
    if (LettersOff(word, keyword.keyword) > kMostLettersOff) continue;
    // Rare: only now is it worth telling a keyword from a near miss.
    for (const KeywordLetters& exact : keywords) {
      if (field == exact.keyword) return std::nullopt;
    }
    return keyword.keyword;
  }
  return std::nullopt;
}
