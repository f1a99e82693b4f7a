/*
 * Checks how a request is read from its text and how table rows are picked for it: the row for a
 * request in one table, then the definition row and application row in another. The first tests
 * use small handwritten tables with the expected row index beside each case. The last two draw
 * random tables from fixed seeds and compare the index-based lookups with plain loops that walk
 * the rows from the top. Each test builds its own tables, so the tests can run in any order.
 */
#include "launch/row_selection.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

RowTable Table(const std::vector<std::vector<std::string>>& rows) {
  return TableOfFields(rows);
}

constexpr std::optional<std::size_t> kNone = std::nullopt;

// A run of blanks separates words just as one blank does, and leading blanks are skipped. So "
// video   fast  extra  " gives kind "video" and spec "fast", and the third word is dropped. Text
// without a word gives no request at all.
TEST(RowSelection, ParseAppSpecTakesTheFirstTwoBlankSeparatedWords) {
  struct Case {
    std::string appSpec;
    // Empty means that no request is expected, not a request with an empty kind.
    std::optional<std::string> kind;
    std::optional<std::string> spec;
  };
  const Case cases[] = {
      {"video", "video", std::nullopt},
      {"video fast", "video", "fast"},
      {"  video   fast  extra  ", "video", "fast"},
      {"video\tfast", "video\tfast", std::nullopt},  // a tab is no blank
      {"", std::nullopt, std::nullopt},
      {"    ", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("appSpec '" + c.appSpec + "'");
    std::optional<AppRequest> request = ParseAppSpec(c.appSpec);
    // This has to be an ASSERT: if a request came back where none is expected, the test must end
    // before *c.kind reads an empty optional.
    ASSERT_EQ(request.has_value(), c.kind.has_value());
    if (!request) continue;
    EXPECT_EQ(request->kind_app, *c.kind);
    EXPECT_EQ(request->spec_app.has_value(), c.spec.has_value());
    // The EXPECT above lets the test go on after a mismatch, so both sides are checked again
    // before either is dereferenced.
    if (request->spec_app && c.spec) {
      EXPECT_EQ(*request->spec_app, *c.spec);
    }
  }
}

TEST(RowSelection, RequestRowIsTheFirstMatchFromTheFirstRequestRowOn) {
  const RowTable toDo = Table({
      {"video", "default", "size 1"},  // 0: above the application-list row
      {"start"},                       // 1
      {"video", "video fast"},         // 2: the application-list row
      {"video ", "fast"},              // 3: kind with a trailing blank
      {},                              // 4: a line of commas only
      {"video"},                       // 5: no field 1
      {"video", "fast", "size 2"},     // 6
      {"video", "default", "size 3"},  // 7
      {"video", "fast", "size 4"},     // 8
      {"audio", "default "},           // 9: variant with a trailing blank
  });
  struct Case {
    const char* what;
    // May lie beyond the table: the ten rows end at index 9, so 10 and 1000 must both find nothing
    // rather than read past the end.
    std::size_t first;
    AppRequest request;
    std::optional<std::size_t> expected;
  };
  // For {"video", "fast"} from row 3: row 3 fails on its trailing blank, row 4 is empty, row 5
  // lacks the variant, and row 6 matches. Row 8 would match too but comes later.
  const Case cases[] = {
      {"without spec_app field 1 is not looked at", 3, {"video", std::nullopt}, 5},
      {"with spec_app the upper of two matches", 3, {"video", "fast"}, 6},
      {"rows above the first request row are never used", 3, {"video", "default"}, 7},
      {"first request row itself is looked at", 6, {"video", std::nullopt}, 6},
      {"trailing blank in field 1 does not match", 3, {"audio", "default"}, kNone},
      {"unknown kind", 3, {"ghost", std::nullopt}, kNone},
      {"case matters", 3, {"Video", std::nullopt}, kNone},
      {"first request row past the end", 10, {"video", std::nullopt}, kNone},
      {"first request row far past the end", 1000, {"video", std::nullopt}, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FindRequestRow(toDo, c.first, c.request), c.expected);
  }
}

TEST(RowSelection, DefinitionAndApplicationRows) {
  const RowTable config = Table({
      {"video", "default", "/apps/early"},                            // 0
      {"Definition", "audio", "variant", "program", "level"},         // 1
      {"audio", "default", "/apps/audio"},                            // 2
      {"Definition", "video", "variant", "program", "size", "rate"},  // 3
      {"video", "default", "/apps/video", "-s", "-r"},                // 4
      {"video", "fast", "/apps/video2", "--size=", "--"},             // 5
      {"Definition", "video", "other"},                               // 6: later, never used
      {"Definition"},                                                 // 7: no field 1
      {"definition", "Video"},                                        // 8
      {"x", "late", "/apps/late"},                                    // 9
      {"Definition", "last"},                                         // 10: the last row
  });
  struct DefinitionCase {
    const char* kind;
    std::optional<std::size_t> expected;
  };
  // Both fields are compared exactly. "video" stands in rows 3 and 6, and the upper one wins;
  // "Video" stands only in row 8, whose first field is "definition" in lower case, so it finds
  // nothing.
  const DefinitionCase definitions[] = {
      {"video", 3},     {"audio", 1},     {"last", 10},
      {"Video", kNone}, {"ghost", kNone}, {"Definition", kNone},
  };
  for (const DefinitionCase& c : definitions) {
    SCOPED_TRACE(std::string("kind ") + c.kind);
    EXPECT_EQ(FindDefinitionRow(config, c.kind), c.expected);
  }

  struct ApplicationCase {
    const char* what;
    // Given as a number rather than taken from FindDefinitionRow, so these cases do not depend on
    // that search.
    std::size_t definition;
    const char* variant;
    std::optional<std::size_t> expected;
  };
  // "default" means definition + 1 without a look at that row's fields, so 10 leads to row 11,
  // which does not exist. Other names are compared with field 1 from the definition row itself
  // downwards: "fast" from row 1 passes rows 1 to 4 and stops at row 5.
  const ApplicationCase applications[] = {
      {"default is the row directly below", 3, "default", 4},
      {"default below a Definition row takes it whatever it holds", 1, "default", 2},
      {"a named variant", 3, "fast", 5},
      {"the search runs past the next Definition row", 1, "fast", 5},
      {"a variant only a later kind names", 1, "late", 9},
      {"a variant named like the kind is the Definition row itself", 3, "video", 3},
      {"default for the last row", 10, "default", kNone},
      {"default with a trailing blank is a variant name", 3, "default ", kNone},
      {"unknown variant", 3, "ghost", kNone},
      {"an empty variant is no name and matches nothing", 3, "", kNone},
  };
  for (const ApplicationCase& c : applications) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FindApplicationRow(config, c.definition, c.variant), c.expected);
  }
}

TEST(RowSelection, EmptyTablesFindNothing) {
  const RowTable empty;
  EXPECT_EQ(FindRequestRow(empty, 0, {"video", std::nullopt}), kNone);
  EXPECT_EQ(FindDefinitionRow(empty, "video"), kNone);
}

// The searches as one request at a time would run them, row by row.
std::optional<std::size_t> FirstRequestRow(const RowTable& rows, std::size_t first,
                                           const AppRequest& request) {
  for (std::size_t i = first; i < rows.size(); ++i) {
    // Without a spec_app the || ends early, so field 1 is not compared and the empty optional is
    // not dereferenced.
    if (Field(rows[i], 0) == request.kind_app &&
        (!request.spec_app || Field(rows[i], 1) == *request.spec_app))
      return i;
  }
  return std::nullopt;
}

// Tables drawn from a few look-alike names, so that matches, near misses and
// repeats are all common.
std::vector<std::vector<std::string>> RandomRows(std::mt19937* random, std::size_t count) {
  const std::vector<std::string> names = {"video",   "video ",     "Video", "fast",
                                          "default", "Definition", "",      "audio"};
  std::vector<std::vector<std::string>> rows(count);
  for (auto& row : rows) {
    // Gives 0 to 3 fields, so rows too short to have a field 0 or a field 1 turn up as well.
    std::size_t fields = (*random)() % 4;
    for (std::size_t f = 0; f < fields; ++f) row.push_back(names[(*random)() % names.size()]);
  }
  return rows;
}

TEST(RowSelection, OneScanForManyRequestsFindsWhatEachSearchAloneFinds) {
  // The fixed seed makes every run draw the same tables, so the round number in a failure is
  // enough to reproduce it.
  std::mt19937 random(12345);
  // "ghost" is not among the names RandomRows draws from, so requests for it can never match.
  const std::vector<std::string_view> words = {"video",   "audio",      "Video", "fast",
                                               "default", "Definition", "ghost"};
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const RowTable toDo = Table(RandomRows(&random, random() % 40));
    // Holds 0 to 5 requests, which may repeat; an empty list and duplicates must both be handled
    // by the index.
    std::vector<AppRequest> wanted(random() % 6);
    for (AppRequest& request : wanted) {
      request.kind_app = words[random() % words.size()];
      if (random() % 2) request.spec_app = words[random() % words.size()];
    }
    // Ranges from 0 to 44 while the table has at most 39 rows, so some rounds start past the end.
    std::size_t first = random() % 45;
    RequestIndex index = IndexRequestRows(toDo.rows, first, wanted);
    for (const AppRequest& request : wanted) {
      // Being covered means the request was in the list, not that a row matched it; a covered
      // request without a row still has to give nullopt below.
      ASSERT_TRUE(IndexCovers(index, request));
      EXPECT_EQ(IndexedRequestRow(index, request), FirstRequestRow(toDo, first, request));
    }
    // "unlisted" is not in words, so no round can have asked for it.
    EXPECT_FALSE(IndexCovers(index, {"unlisted", std::nullopt}));
  }
}

TEST(RowSelection, ConfigIndexFindsWhatTheRowByRowSearchesFind) {
  std::mt19937 random(54321);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const RowTable config = Table(RandomRows(&random, random() % 30));
    ConfigIndex index = IndexConfigRows(config.rows);
    for (std::string_view kind : {"video", "audio", "Video", "fast", ""}) {
      std::optional<std::size_t> definition;
      // The loop ends once definition is set, which keeps the topmost match.
      for (std::size_t i = 0; i < config.size() && !definition; ++i) {
        if (Field(config[i], 0) == "Definition" && Field(config[i], 1) == kind) definition = i;
      }
      EXPECT_EQ(IndexedDefinitionRow(index, kind), definition) << kind;
    }
    // Runs two rows past the last one; there the inner loop has nothing to visit and the index
    // must find nothing either.
    for (std::size_t row = 0; row < config.size() + 2; ++row) {
      // "default" and the empty variant are left out because FindApplicationRow treats them by
      // rules of their own, while the loop below is a plain comparison of field 1.
      for (std::string_view variant : {"fast", "video", "Definition", "video "}) {
        std::optional<std::size_t> application;
        for (std::size_t i = row; i < config.size() && !application; ++i) {
          if (Field(config[i], 1) == variant) application = i;
        }
        EXPECT_EQ(IndexedApplicationRow(index, row, variant), application) << row << variant;
      }
    }
  }
}

}  // namespace
