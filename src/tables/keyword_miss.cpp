#include "tables/keyword_miss.h"

#include <algorithm>
#include <cctype>

bool MissesKeyword(std::string_view field, std::string_view keyword) {
  std::size_t end = field.find_last_not_of(' ');
  std::string_view word = field.substr(0, end == std::string_view::npos ? 0 : end + 1);
  return field != keyword && word.size() == keyword.size() &&
         std::equal(word.begin(), word.end(), keyword.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}
