#include "tables/keyword_miss.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
