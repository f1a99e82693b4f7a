#include "tables/keyword_miss.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace {

TEST(KeywordMiss, ANearMissIsCloseToTheKeywordAndNotTheKeywordItself) {
  struct Case {
    std::string field;
    std::string keyword;
    bool misses;
  };
  const Case cases[] = {
      {"start", "start", false},
      {"Start", "start", true},
      {"start  ", "start", true},
      {"strat", "start", true},               // two letters swapped
      {"verison", "version", true},           // swapped
      {"versoin", "version", true},           // swapped at the end
      {"ENDconfigur", "ENDconfigure", true},  // one missing
      {"endconfigur", "ENDconfigure", true},  // letter case and one missing
      {"configuree", "configure", true},      // one added
      {"cnofigrue", "configure", true},       // two swaps
      {"decryptconfigurationfile", "decryptConfigurationFile", true},
      {"stop", "start", false},              // three off
      {"st", "start", false},                // three missing
      {"ENDconfigure", "configure", false},  // three added
      {"", "start", false},
      {"     ", "start", false},
      {std::string(100000, 's'), "start", false},  // far longer: not compared letter by letter
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MissesKeyword(c.field, c.keyword), c.misses) << "'" << c.field.substr(0, 30) << "'";
  }
}

// Asked of every first field of a to-do file: the near miss among many
// keywords, none for a keyword itself, and the same answer as one keyword at
// a time for fields whose letters fall together with a keyword's.
TEST(KeywordMiss, TheFirstKeywordOfAListThatAFieldMissesIsNamed) {
  constexpr std::array<KeywordLetters, 3> keywords = {WithLetters("start"), WithLetters("version"),
                                                      WithLetters("configure")};
  struct Case {
    std::string field;
    std::optional<std::string_view> missed;
  };
  const Case cases[] = {
      {"strat", "start"}, {"verison", "version"}, {"Configure ", "configure"}, {"version", {}},
      {"start", {}},      {"app012345", {}},      {"vers1on", "version"},  // one letter off
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MissedKeyword(c.field, keywords), c.missed) << "'" << c.field << "'";
    for (const KeywordLetters& keyword : keywords) {
      EXPECT_EQ(MissesKeyword(c.field, keyword.keyword), c.missed == keyword.keyword)
          << "'" << c.field << "' against '" << keyword.keyword << "'";
    }
  }
}

}  // namespace
