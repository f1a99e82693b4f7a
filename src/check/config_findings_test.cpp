/*
 * Feeds small configurations, written out as lines, to the two finding functions. The row checks
 * are compared whole, so a changed word, line number or order, or an extra finding, fails its
 * case. The program check looks programs up on the system it runs on, so it uses names that should
 * not exist there, and only the start of its message is compared.
 */
#include "check/config_findings.h"

#include <gtest/gtest.h>

#include "check/line_note_testing.h"
#include "temp_dir.h"

namespace {

TEST(ConfigFindings, EachRowThatARequestCannotUseOrStartIsNamedByItsLine) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<LineNote> findings;
  };
  const Case cases[] = {
      {"a sound configuration, a comment and a variant named like its kind",
       {"# video", "Definition,video,variant,program,size", "video,default,v1,-s",
        "video,fast,v2,--size=", "", "Definition,audio,variant,program", "audio,default,a1"},
       {}},
      {"rows above the first Definition row",
       {"video,default,v1", "Defintion,alpha,variant,program", "Definition,video",
        "video,default,v1"},
       {{1, "no request reaches this row: no Definition row stands above it"},
        {2, "no request reaches this row: no Definition row stands above it"}}},
      {"a Definition row as the last row, and one above another",
       {"Definition,video", "Definition,audio", "audio,default,a1", "Definition,last"},
       {{1,
         "the row below the Definition row of kind 'video' is a Definition row: a 'default' "
         "request of the kind takes it for its application row"},
        {4, "Definition row of kind 'last' has no application row below it"}}},
      {"a second Definition row of a kind",
       {"Definition,video", "video,default,v1", "Definition,video,size", "video,default,v2"},
       {{3, "second Definition row of kind 'video' (the first is line 1): never used"},
        {4,
         "variant 'default' of kind 'video' is answered by line 2 already: this row is never "
         "used"}}},
      {"a variant that an earlier row of the kind answers, across a comment",
       {"Definition,video", "video,default,v1", "video,fast,v2", "# again", "video,fast,v3"},
       {{5,
         "variant 'fast' of kind 'video' is answered by line 3 already: this row is never "
         "used"}}},
      {"a variant that the Definition row answers, its kind's name",
       {"Definition,video", "video,default,v1", "video,video,v2"},
       {{3,
         "variant 'video' of kind 'video' is answered by line 1 already: this row is never "
         "used"}}},
      {"a variant a later kind's row gives is found there, and is no finding",
       {"Definition,video", "video,default,v1", "Definition,audio", "audio,default,a1",
        "audio,slow,a2"},
       {}},
      {"an application row without a program, or without a variant",
       {"Definition,beta", "beta,default", "beta,fast, ", "beta, ,b1"},
       {{2, "variant 'default' of kind 'beta' has no program: field 2 is empty"},
        {3, "variant 'fast' of kind 'beta' has no program: field 2 is empty"},
        {4,
         "no request reaches this row: it names no variant and is not the row below a "
         "Definition row"}}},
      {"a Definition row without a kind",
       {"Definition", "x,default,v1", "Definition, ,a"},
       {{1, "Definition row without a kind: no request names it"},
        {2, "no request reaches this row: no Definition row stands above it"},
        {3, "Definition row without a kind: no request names it"}}},
      {"a first field that misses Definition by letter case or a blank",
       {"definition,video", "Definition ,audio", "Definition,video", "video,default,v1"},
       {{1,
         "'definition' is not 'Definition' (letter case and blanks count): the row is read as "
         "an application row"},
        {1, "no request reaches this row: no Definition row stands above it"},
        {2,
         "'Definition ' is not 'Definition' (letter case and blanks count): the row is read as "
         "an application row"},
        {2, "no request reaches this row: no Definition row stands above it"}}},
      {"a kind or a variant with a blank at its end, which no application-list word has",
       {"Definition,audio ,variant,program", "audio,default,a1", "Definition,video",
        "video,default,v1", "video,fast ,v2"},
       {{1, "kind 'audio ' has a blank at an end: no request can name it"},
        {5, "variant 'fast ' has a blank at an end: no application-list row can name it"}}},
      {"no Definition row, said at the first line",
       {"# only", "video,default,v1"},
       {{1, "no Definition row: no request can start anything from this file"},
        {2, "no request reaches this row: no Definition row stands above it"}}},
      {"an empty file", {}, {{1, "no Definition row: no request can start anything from this file"}}},
      {"comment lines only", {"# nothing yet", ""},
       {{1, "no Definition row: no request can start anything from this file"}}},
  };
  for (const Case& c : cases) {
    // Several cases expect the same finding, so the description is what tells which one failed.
    EXPECT_EQ(RowFindings(TableOfLines(c.lines)), c.findings) << c.what;
  }
}

TEST(ConfigFindings, AProgramThatWouldNotBeFoundIsNamedAndAnUnreachableRowIsNot) {
  TempDir dir("zelkrun-findings-");
  const RowTable config = TableOfLines({"missing-before,default,nowhere-1", "Definition,video",
                                        "video,default,zelk-no-such-program", "video,fast, "});
  // Appending an empty name gives the path a separator at its end, the form in which ZELKPATH
  // holds a folder.
  std::vector<ConfigFinding> findings = ProgramFindings(config, (dir.path / "").string());
  // Stops the test here on a wrong count, since the lines below read findings[0], which an empty
  // list does not have.
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].line, 3);
  // The reason for the failed start follows the last colon and is left out, so the test does not
  // depend on its wording.
  const std::string start =
      "variant 'default' of kind 'video' would not start: Unable to launch "
      "'zelk-no-such-program': ";
  EXPECT_EQ(findings[0].what.substr(0, start.size()), start) << findings[0].what;
}

}  // namespace
