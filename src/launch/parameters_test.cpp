/*
 * Checks the parameter string that AssembleParameters builds from a request row, a Definition row
 * and an application row. Row makes single rows that last for the whole run, and Assemble puts the
 * kind and variant in front of the value fields and starts from an empty string. One test follows
 * the worked example, one goes through the rules case by case on a shared pair of rows, and one
 * takes rows that are too short and values that are very long.
 */
#include "launch/parameters.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// One row of a table of its own, kept for the whole test run.
TableRow Row(std::vector<std::string> fields) {
  // A deque leaves its elements where they are on push_back, so a row handed out earlier can go on
  // referring to its table; a vector would move the tables as it grows.
  static std::deque<RowTable> tables;
  tables.push_back(TableOfFields({std::move(fields)}));
  return tables.back()[0];
}

std::string Assemble(const TableRow& definition, const TableRow& application,
                     std::vector<std::string> values) {
  // Fills fields 0 and 1, so the first of the given values becomes field 2, where
  // AssembleParameters starts reading.
  values.insert(values.begin(), {"video", "fast"});
  std::string parameters;
  AssembleParameters(Row(values), definition, application, &parameters);
  return parameters;
}

TEST(AssembleParameters, WorkedExample) {
  const TableRow definition = Row({"Definition", "video", "variant", "program", "size", "rate"});
  const TableRow byDefault = Row({"video", "default", "D:\\Apps\\video.exe", "-s", "-r"});
  const TableRow fast = Row({"video", "fast", "D:\\Apps\\video2.exe", "--size=", "--"});
  // "size" is field 4 of the definition, so its switch is field 3, "-s"; "rate" is field 5 and
  // gets "-r". Each item brings its own leading blank, which is why the result begins with one.
  EXPECT_EQ(Assemble(definition, byDefault, {"size 2", "rate 30"}), " -s 2 -r 30");
  EXPECT_EQ(Assemble(definition, fast, {"DelSpace", "size 2", "rate 30"}), "--size=2 30");
}

TEST(AssembleParameters, SwitchFormsDelSpaceAndFieldsWithoutEffect) {
  // Field k of the Definition row names the switch in field k-1 of the
  // application row; "short" (field 12) has no switch field at all.
  const TableRow definition = Row({"Definition", "video", "variant", "program", "size", "rate",
                                   "fps", "mode", "DelSpace", "size", "empty", "eq", "short"});
  // Two switches are here to expose a wrong lookup: "-d" would appear if DelSpace were treated as
  // a value name, and "-dup" if the second "size", field 9, were taken instead of the first, field
  // 4.
  const TableRow application =
      Row({"video", "fast", "/apps/v", "-s", "-r", "--", "--mode=", "-d", "-dup", "", "-e="});
  struct Case {
    const char* what;
    std::vector<std::string> values;
    std::string expected;
  };
  // The pending DelSpace is cleared only when an item is appended. So "ghost 1" (unknown), "empty
  // 2" (empty switch), "short 3" (no switch field) and a blank field all leave it waiting, and
  // "size 2" still loses its blank. Between values it joins two items: " -s 2" and then "-e=5"
  // give " -s 2-e=5".
  const Case cases[] = {
      {"no value fields", {}, ""},
      {"switch and value", {"size 2"}, " -s 2"},
      {"switch without a value", {"size"}, " -s"},
      {"switch ending in = takes the value directly", {"mode fast"}, " --mode=fast"},
      {"switch ending in = without a value", {"mode"}, " --mode="},
      {"-- appends the value alone", {"fps 30"}, " 30"},
      {"-- without a value appends the blank alone", {"fps"}, " "},
      {"-- without a value after DelSpace appends nothing", {"DelSpace", "fps"}, ""},
      {"DelSpace before the first value", {"DelSpace", "size 2", "rate 3"}, "-s 2 -r 3"},
      {"DelSpace twice is DelSpace once", {"DelSpace", "DelSpace", "size 2"}, "-s 2"},
      {"DelSpace as the last field", {"size 2", "DelSpace"}, " -s 2"},
      {"DelSpace between values", {"size 2", "DelSpace", "eq 5"}, " -s 2-e=5"},
      {"fields without effect keep DelSpace pending",
       {"DelSpace", "ghost 1", "empty 2", "short 3", "", "size 2"},
       "-s 2"},
      {"DelSpace with more words is still the marker, never a value name",
       {"DelSpace 1", "size 2"},
       "-s 2"},
      {"the same name twice appends twice", {"size 2", "size 3"}, " -s 2 -s 3"},
      {"the first position of a repeated name decides", {"size 9"}, " -s 9"},
      {"values reach the string in field order", {"rate 3", "size 2"}, " -r 3 -s 2"},
      {"name in field 2 appends the variant name", {"variant 1"}, " fast 1"},
      {"name in field 3 appends the executable", {"program 1"}, " /apps/v 1"},
      {"only the first two words count", {"size 2 extra words"}, " -s 2"},
      {"runs of blanks only separate", {"size    2   "}, " -s 2"},
      {"a tab is no separator", {"size\t2"}, ""},
      {"names are case-sensitive", {"Size 2"}, ""},
      {"an empty switch has no effect", {"empty 1"}, ""},
      {"an absent switch has no effect", {"short 1"}, ""},
      {"an unknown name has no effect", {"ghost 1"}, ""},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, since all cases share one expectation line.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Assemble(definition, application, c.values), c.expected);
  }
}

TEST(AssembleParameters, ShortRowsAndLongValues) {
  const TableRow application = Row({"video", "fast", "/apps/v", "-s"});
  // This Definition row ends at field 1, before the first field that can hold a value name, so
  // "size" finds no switch.
  EXPECT_EQ(Assemble(Row({"Definition", "video"}), application, {"size 2"}), "");
  // Fields 0 and 1 of the request row are never read as value fields.
  std::string parameters;
  // "size" does have a switch in these rows, so an empty result shows that the position of the
  // fields, not a missing switch, keeps them out.
  AssembleParameters(Row({"size", "size"}),
                     Row({"Definition", "video", "variant", "program", "size"}), application,
                     &parameters);
  EXPECT_EQ(parameters, "");

  const std::string longValue(1000, 'x');
  const TableRow definition = Row({"Definition", "video", "variant", "program", "size"});
  // Both values must come out whole: 4 characters of blank and switch plus 1000 of value, twice,
  // make 2008.
  EXPECT_EQ(Assemble(definition, application, {"size " + longValue, "size " + longValue}),
            " -s " + longValue + " -s " + longValue);
}

}  // namespace
