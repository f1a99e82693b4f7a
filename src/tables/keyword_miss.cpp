#include "tables/keyword_miss.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMostLettersOff = 2;

std::string Folded(std::string_view word) {
  std::string folded(word);
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// The number of letters to change, drop, add or swap with the next one to
// turn a into b (optimal string alignment).
std::size_t LettersOff(const std::string& a, const std::string& b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

bool MissesKeyword(std::string_view field, std::string_view keyword) {
  if (field == keyword) return false;
  std::size_t end = field.find_last_not_of(' ');
  std::string_view word = field.substr(0, end == std::string_view::npos ? 0 : end + 1);
  // A word whose length is far from the keyword's is no near miss, however
  // long it is: it is not compared letter by letter.
  const std::size_t apart =
      word.size() > keyword.size() ? word.size() - keyword.size() : keyword.size() - word.size();
  if (word.empty() || apart > kMostLettersOff) return false;
  return LettersOff(Folded(word), Folded(keyword)) <= kMostLettersOff;
}
