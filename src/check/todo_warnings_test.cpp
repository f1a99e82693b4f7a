#include "check/todo_warnings.h"

#include <gtest/gtest.h>

#include "check/line_note_testing.h"

namespace {

TEST(DryRunWarnings, EachRowThatWillNotDoWhatItSeemsToIsNamedByItsLine) {
  // In a Definition row the value names start at field 2, counted from 0, so greet takes variant,
  // program and name, and video takes variant, program and size. The same field "size 2" is
  // therefore accepted on a video row and expected to be reported on a greet row. The kind audio
  // is left out on purpose of both rows, since some cases need a kind that has no definition.
  const RowTable config = TableOfFields({{"Definition", "greet", "variant", "program", "name"},
                                         {"greet", "default", "script", "--name="},
                                         {"Definition", "video", "variant", "program", "size"},
                                         {"video", "default", "video", "-s"}});
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    BlockLines block;
    std::vector<LineNote> warnings;
  };
  const Case cases[] = {
      {"rows that do what they say",
       {"# comment", "version", "start", "greet, video", "greet,default,name Ann,DelSpace x y",
        "video,default,size 2", "decryptConfigurationFile"},
       {},
       {}},
      {"first fields that miss a keyword by letter case or blanks",
       {"Start", "configure ", "Version  ", "decryptconfigurationfile", "ENDConfigure", "start",
        "greet", "greet,default", "LogFile,x"},
       {},
       {{1,
         "'Start' is not the keyword 'start' (letter case and blanks count): the row does "
         "nothing"},
        {2,
         "'configure ' is not the keyword 'configure' (letter case and blanks count): the row "
         "does nothing"},
        {3,
         "'Version  ' is not the keyword 'version' (letter case and blanks count): the row "
         "does nothing"},
        {4,
         "'decryptconfigurationfile' is not the keyword 'decryptConfigurationFile' (letter "
         "case and blanks count): the row does nothing"},
        {5,
         "'ENDConfigure' is not the keyword 'ENDconfigure' (letter case and blanks count): the "
         "row does nothing"},
        {9,
         "'LogFile' is not the keyword 'logfile' (letter case and blanks count): the row does "
         "nothing"}}},
      {"the application-list row and the rows of its kinds are requests, not keywords",
       {"start", "Version, greet", "Version,default", "greet,default"},
       {},
       {}},
      {"a value of more than one word, and names that are no value names",
       {"start", "greet", "", "greet,default,name \"Ann Smith\" Jr,colour red,size 2,name Bo"},
       {},
       {{4,
         "the value of 'name' is more than one word: '\"Ann' is passed, 'Smith\" Jr' is "
         "dropped"},
        {4, "'colour' is no value name of kind 'greet': the field 'colour red' is dropped"},
        {4, "'size' is no value name of kind 'greet': the field 'size 2' is dropped"}}},
      {"value names are fields 2 and on of the Definition row, the last one included",
       {"start", "greet", "greet,default,variant v,program p,name n,greet g,Definition d"},
       {},
       {{3, "'greet' is no value name of kind 'greet': the field 'greet g' is dropped"},
        {3,
         "'Definition' is no value name of kind 'greet': the field 'Definition d' is "
         "dropped"}}},
      {"only the request rows that a request uses, each once",
       {"start", "greet, greet default, video", "greet,default,name A B", "greet,default,x",
        "video,default,size 1 2"},
       {},
       {{3, "the value of 'name' is more than one word: 'A' is passed, 'B' is dropped"},
        {5, "the value of 'size' is more than one word: '1' is passed, '2' is dropped"}}},
      {"a kind the configuration lacks gets no value warning",
       {"start", "audio", "audio,default,volume 3"},
       {},
       {}},
      {"rows of kinds that no request asks for",
       {"start", "greet", "greet,default", "audio,default,volume 3", "version", "Greet,default",
        "start ,x"},
       {},
       {{4,
         "no request of the application-list row (line 2) asks for kind 'audio': this row is "
         "never used"},
        {6,
         "no request of the application-list row (line 2) asks for kind 'Greet': this row is "
         "never used"},
        {7,
         "'start ' is not the keyword 'start' (letter case and blanks count): the row does "
         "nothing"}}},
      {"the last start row counts; rows below the first are not requests",
       {"start", "greet", "audio,default", "start", "video", "video,default"},
       {},
       {}},
      {"the configure block's lines are configuration, not rows to warn of",
       {"start", "greet", "greet,default", "configure", "Definition,audio", "audio,default,a",
        "Start", "ENDconfigure", "Version"},
       {4, 8},
       {{9,
         "'Version' is not the keyword 'version' (letter case and blanks count): the row does "
         "nothing"}}},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run shows all the cases that differ.
  for (const Case& c : cases) {
    // The cases share this one assertion, so c.what is what tells them apart in a failure.
    EXPECT_EQ(ToDoWarnings(TableOfLines(c.lines), c.block, config), c.warnings) << c.what;
  }
}

}  // namespace
