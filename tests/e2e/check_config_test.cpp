// --check-config and the dry run's warnings, seen from outside: each finding
// and warning with its line, the exit status, and that neither writes a file.
#include <algorithm>
#include <utility>

#include "e2e_fixture.h"

namespace {

using CheckConfig = ZelkrunTest;

TEST_F(CheckConfig, EachFindingNamesItsLineAndNothingIsWritten) {
  InstallClient("video");
  const std::string missing = "zelk-missing-program";
  WriteConfig({
      "# faults, one a line",                   // 1
      "beta,default,video",                     // 2: above every Definition row
      "Definition,video,variant,program,size",  // 3
      "video,default,video,-s",                 // 4
      "video,fast,video,--size=",               // 5
      "video,fast,video,-s",                    // 6: fast is answered by line 5
      "video,gone," + missing + ",-s",          // 7: a program not found
      "Definition,video,variant,program",       // 8: a second Definition row
      "Definition,beta,variant,program",        // 9
      "beta,default",                           // 10: no program
      "definition,audio,variant,program",       // 11: letter case
      "Definition,whiteboard,variant,program",  // 12: nothing below it
  });
  // With no file named after the option, findings carry the full path of the configuration beside
  // the executable. A file named on the command line is shown as it was typed, as the next test
  // expects.
  const std::string config = InstallPrefix() + "zelkconf.txt";
  const std::string head = config + ":";
  const std::string expected =
      head + "2: no request reaches this row: no Definition row stands above it\n" + head +
      "6: variant 'fast' of kind 'video' is answered by line 5 already: this row is never used\n" +
      head + "7: variant 'gone' of kind 'video' would not start: Unable to launch '" + missing +
      "': ";
  const std::string rest =
      head + "8: second Definition row of kind 'video' (the first is line 3): never used\n" + head +
      "10: variant 'default' of kind 'beta' has no program: field 2 is empty\n" + head +
      "11: 'definition' is not 'Definition' (letter case and blanks count): the row is read as an "
      "application row\n" +
      head + "11: variant 'audio' of kind 'beta' would not start: Unable to launch 'variant': ";
  // Both folders are captured before the run, because the last check of the test compares them
  // with their state after it.
  auto before = std::make_pair(Snapshot(install), Snapshot(work));
  ProcessResult result = Run({"--check-config"});
  // A finding sets status 1 but goes to standard output: it is the answer asked for, while
  // standard error is kept for a configuration that cannot be read.
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "");
  const std::string out = result.out;
  // substr stops at the end of a shorter output, so a run that prints too little fails the
  // comparison instead of throwing.
  EXPECT_EQ(out.substr(0, ConsoleText(expected).size()), ConsoleText(expected)) << out;
  EXPECT_NE(out.find(ConsoleText(rest)), std::string::npos) << out;
  EXPECT_NE(out.find(ConsoleText(head + "12: Definition row of kind 'whiteboard' has no "
                                        "application row below it\n")),
            std::string::npos)
      << out;
  EXPECT_TRUE(out.ends_with(ConsoleText("application row below it\n"))) << out;
  // Compared inside EXPECT_TRUE, so a failure does not print the contents of both folders.
  EXPECT_TRUE(std::make_pair(Snapshot(install), Snapshot(work)) == before);
}

// A kind or a variant with a blank at its end, which no application-list
// word can have, and a file without a Definition row, an empty one too: each
// a finding by its line, status 1.
TEST_F(CheckConfig, ANameWithAnEndBlankAndAFileWithoutADefinitionRowAreFindings) {
  // The rows below name 'video' as their program. It has to be found, or launch findings would
  // join the output, which this test compares whole.
  InstallClient("video");
  WriteConfig({"Definition,audio ,variant,program", "audio,default,video",
               "Definition,video,variant,program", "video,default,video", "video,fast ,video"},
              work / "blanks.cfg");
  WriteConfig({"# rows to come", "video,default,video"}, work / "nodefinition.cfg");
  WriteConfig({}, work / "empty.cfg");
  // Starts with the line number, so that each case can put its file name and a colon in front.
  const std::string noDefinition = "1: no Definition row: no request can start anything from this file\n";
  struct Case {
    std::string file;
    std::string out;
  };
  // The files lie in the work folder and are named without it, which works because the program
  // runs there. The findings repeat the name as given.
  const Case cases[] = {
      {"blanks.cfg",
       "blanks.cfg:1: kind 'audio ' has a blank at an end: no request can name it\n"
       "blanks.cfg:5: variant 'fast ' has a blank at an end: no application-list row can name "
       "it\n"},
      {"nodefinition.cfg",
       "nodefinition.cfg:" + noDefinition +
           "nodefinition.cfg:2: no request reaches this row: no Definition row stands above "
           "it\n"},
      {"empty.cfg", "empty.cfg:" + noDefinition},
  };
  for (const Case& c : cases) {
    ProcessResult result = Run({"--check-config", c.file});
    EXPECT_EQ(result.exitStatus, 1) << c.file;
    EXPECT_EQ(result.out, ConsoleText(c.out)) << c.file;
    EXPECT_EQ(result.err, "") << c.file;
  }
}

// The same fault is reported in two ways: --check-config prints it as a finding with its line,
// --show-config as a reading error on standard error, without a line and with nothing on standard
// output. Both end with status 1.
TEST_F(CheckConfig, APlainTextConfigurationIsOneFindingAndNoConfigurationToShow) {
  // Written by hand, not stored through a configure block.
  WriteBytes(install / "zelkconf.txt",
             "# by hand\r\nDefinition,video,variant,program\r\n"
             "video,default,nowhere\r\n");
  const std::string config = InstallPrefix() + "zelkconf.txt";
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{"--check-config"},
       config + ":2: plain text, not a scrambled configuration (a configure block stores it "
                "scrambled)\n",
       ""},
      {{"--show-config"},
       "",
       "zelkrun: reading the configuration file: '" + config +
           "': plain text, not a scrambled configuration (a configure block stores it "
           "scrambled)\n"},
  };
  for (const Case& c : cases) {
    ProcessResult result = Run(c.args);
    EXPECT_EQ(result.exitStatus, 1) << c.args[0];
    EXPECT_EQ(result.out, ConsoleText(c.out)) << c.args[0];
    EXPECT_EQ(result.err, ConsoleText(c.err)) << c.args[0];
  }
  // Neither option may create the debug file that a normal run writes.
  EXPECT_FALSE(fs::exists(DebugPath()));
}

// Status 1 stands for a finding as well as for a file that cannot be read. The two are told apart
// by the stream: findings go to standard output, the reading error to standard error.
TEST_F(CheckConfig, TheFileNamedAfterTheOptionOrWhyItCannotBeRead) {
  InstallClient("video");
  WriteConfig({"Definition,video,variant,program", "video,default,video"}, work / "sound.cfg");
  WriteConfig({"Definition,video"}, work / "bare.cfg");
  // Given as a full path, which the error message must repeat unchanged.
  const std::string missing = (work / "missing.cfg").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  };
  // In the second case '--' ends the options, and the word after it must still be taken as the
  // file to check.
  const Case cases[] = {
      {{"--check-config", "sound.cfg"}, 0, "", ""},
      {{"--check-config", "--", "bare.cfg"},
       1,
       "bare.cfg:1: Definition row of kind 'video' has no application row below it\n",
       ""},
      {{"--check-config", missing},
       1,
       "",
       "zelkrun: reading the configuration file: '" + missing + "': No such file or directory\n"},
  };
  for (const Case& c : cases) {
    ProcessResult result = Run(c.args);
    EXPECT_EQ(result.exitStatus, c.status) << c.args.back();
    EXPECT_EQ(result.out, ConsoleText(c.out)) << c.args.back();
    EXPECT_EQ(result.err, ConsoleText(c.err)) << c.args.back();
  }
  // No configuration beside the executable: the one a run would read.
  ProcessResult result = Run({"--check-config"});
  // Both configurations above were written to the work folder, so the install folder holds no
  // zelkconf.txt and the default location fails in the same words as a named file.
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, ConsoleText("zelkrun: reading the configuration file: '" + InstallPrefix() +
                                    "zelkconf.txt': No such file or directory\n"));
  EXPECT_FALSE(fs::exists(DebugPath()));
}

TEST_F(CheckConfig, TheExampleConfigurationHasNoFinding) {
  // examples/setup.todo.in as the example run configures it.
  const std::string client = InstallClient("zelk_demo_client");
  // Read from the source tree, so a change to the example itself is put to this test.
  std::string setup = ReadBytes(fs::path(ZELKRUN_SOURCE_DIR) / "examples" / "setup.todo.in");
  // Replaces one mark a pass, searching from the start again, until none is left. That ends
  // because the client's path does not itself contain the mark.
  for (std::size_t at = setup.find("@CLIENT@"); at != std::string::npos;
       at = setup.find("@CLIENT@")) {
    // 8 is the length of "@CLIENT@".
    setup.replace(at, 8, client);
  }
  // This run stores the configuration through the example's configure block, and the check below
  // reads what it stored. It is asserted because without the stored file the later results would
  // say nothing about the example.
  ProcessResult stored = Run({WriteToDo(setup, "setup.todo")});
  ASSERT_EQ(stored.exitStatus, 0) << stored.out << stored.err;
  ProcessResult checked = Run({"--check-config"});
  EXPECT_EQ(checked.exitStatus, 0);
  EXPECT_EQ(checked.out, "");
  EXPECT_EQ(checked.err, "");
  // The example's to-do file draws no warning either.
  const std::string meeting = (fs::path(ZELKRUN_SOURCE_DIR) / "examples" / "meeting.todo").string();
  // Status 0 also says that no request of the meeting failed to resolve: one that would not start
  // gives status 3.
  ProcessResult dry = Run({"--dry-run", meeting});
  EXPECT_EQ(dry.exitStatus, 0) << dry.out;
  EXPECT_EQ(dry.err, "");
}

using DryRunWarnings = ZelkrunTest;

TEST_F(DryRunWarnings, EachRowThatWillNotDoWhatItSeemsToIsNamedOnStandardError) {
  // With the client installed and the configuration sound, the one request can start, so whatever
  // appears on standard error comes from the to-do file's own rows.
  InstallClient("client");
  WriteConfig({"Definition,greet,variant,program,name", "greet,default,client,--name="});
  const std::string todo = WriteToDo(
      "Version\n"                                      // 1
      "strat\n"                                        // 2
      "verison\n"                                      // 3
      "decryptconfigurationfile\n"                     // 4
      "ENDconfigur\n"                                  // 5
      "start\n"                                        // 6
      "greet\n"                                        // 7
      "greet,default,name \"Ann Smith\",colour red\n"  // 8
      "audio,default,volume 3\n"                       // 9
      "configure \n"                                   // 10
      "Start\n");                                      // 11
  const std::string head = todo + ":";
  // Builds the warning for a near miss. The field is quoted with its blanks, so that the one at
  // the end of 'configure ' can be seen.
  const auto missed = [&](int line, const std::string& field, const std::string& keyword) {
    return head + std::to_string(line) + ": warning: '" + field +
           "' is no keyword (letter case and blanks count): the row does nothing; did you mean '" +
           keyword + "'?\n";
  };
  const std::string warnings =
      ConsoleText(missed(1, "Version", "version") + missed(2, "strat", "start") +
                  missed(3, "verison", "version") +
                  missed(4, "decryptconfigurationfile", "decryptConfigurationFile") +
                  missed(5, "ENDconfigur", "ENDconfigure") + head +
                  "8: warning: the value of 'name' is more than one word: '\"Ann' is passed, "
                  "'Smith\"' is dropped\n" +
                  head +
                  "8: warning: 'colour' is no value name of kind 'greet': the field 'colour red' "
                  "is dropped\n" +
                  head +
                  "9: warning: no request of the application-list row (line 7) asks for kind "
                  "'audio': this row is never used\n" +
                  missed(10, "configure ", "configure") + missed(11, "Start", "start"));
  ProcessResult result = Run({"--dry-run", todo});
  // A warning changes neither the report nor the status.
  EXPECT_EQ(result.exitStatus, 0) << result.out;
  // The value of name is '"Ann Smith"' with its quotes, and its first word is '"Ann'. The switch
  // '--name=' takes it without a blank between, which gives ' --name="Ann'.
  EXPECT_NE(result.out.find(ConsoleText(" Would start 'client' from directory '" + InstallPrefix() +
                                        "' with these parameters: ' --name=\"Ann'.\n")),
            std::string::npos)
      << result.out;
  // The total counts requests of the application list, here 'greet' alone. The unused 'audio' row
  // adds nothing to it.
  EXPECT_NE(result.out.find(ConsoleText("1 of 1 applications would start\n")), std::string::npos);
  EXPECT_EQ(result.err, warnings);
  EXPECT_FALSE(fs::exists(DebugPath()));
  EXPECT_TRUE(Records("client").empty());
  // The real run gives the same warnings, and does what the rows say.
  ProcessResult run = Run({todo});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, warnings);
  // One record shows that the real run started the client once. The dry run before it had left
  // none.
  EXPECT_EQ(WaitForRecords("client", 1).size(), 1u);
}

// The rows of a configure block are checked as --check-config checks a
// configuration, each at its line in the to-do file, by the dry run and by
// the run, which stores them all the same.
TEST_F(DryRunWarnings, ConfigureBlockRowsAreCheckedAsAConfiguration) {
  const std::vector<std::string> block = {
      "Defintion,audio,variant,program",        // 3
      "# the video client",                     // 4
      "Definition,video,variant,program,size",  // 5
      "video,default,",                         // 6
      "video,fast,nosuch-client",               // 7
  };
  std::string text = "version\nconfigure\n";
  for (const std::string& line : block) text += line + "\n";
  const std::string todo = WriteToDo(text + "ENDconfigure\n");
  const std::string head = todo + ":";
  const std::string expected = ConsoleText(
      head +
      "3: warning: configure block: 'Defintion' is not 'Definition' (letter case and blanks "
      "count): the row is read as an application row\n" +
      head +
      "3: warning: configure block: no request reaches this row: no Definition row stands "
      "above it\n" +
      head +
      "6: warning: configure block: variant 'default' of kind 'video' has no program: field 2 "
      "is empty\n" +
      head + "7: warning: configure block: variant 'fast' of kind 'video' would not start: ");
  ProcessResult dry = Run({"--dry-run", todo});
  EXPECT_EQ(dry.exitStatus, 0) << dry.out;
  EXPECT_EQ(dry.err.substr(0, expected.size()), expected) << dry.err;
  EXPECT_EQ(std::count(dry.err.begin(), dry.err.end(), '\n'), 4) << dry.err;
  // The five lines include the comment and the rows warned of: a warning keeps nothing out of the
  // block.
  EXPECT_NE(dry.out.find(ConsoleText(" Would store the 5 lines of the configure block in '" +
                                     InstallPrefix() + "zelkconf.txt'.\n")),
            std::string::npos)
      << dry.out;
  EXPECT_FALSE(fs::exists(install / "zelkconf.txt"));
  ProcessResult run = Run({todo});
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  // The whole text is compared here, the system's launch reason included, since both runs meet the
  // same missing program.
  EXPECT_EQ(run.err, dry.err);
  // The rows are stored as they were written, 'Defintion' too.
  EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), ScrambledConfig(block));
}

// A block without its closing line takes the rows below it into the
// configuration, as it always has; both runs say so at its opening line.
TEST_F(DryRunWarnings, ConfigureBlockWithoutItsEndIsWarnedOfAtItsFirstLine) {
  InstallClient("client");
  // A run starts its applications before it rebuilds the configuration, so the start row inside
  // the block needs a configuration that stands there already.
  WriteConfig({"Definition,video,variant,program", "video,default,client"});
  const std::vector<std::string> block = {
      "Definition,video,variant,program",  // 3
      "video,default,client",              // 4
      "ENDconfigur",                       // 5
      "start",                             // 6
      "video",                             // 7
      "video,default",                     // 8
  };
  std::string text = "version\nconfigure\n";
  for (const std::string& line : block) text += line + "\n";
  const std::string todo = WriteToDo(text);
  const std::string head = todo + ":";
  const std::string expected = ConsoleText(
      head +
      "2: warning: the configure block has no 'ENDconfigure' line: it runs to the end of the "
      "file, and every line below it, to-do rows included, is stored in the configuration; "
      "did you mean 'ENDconfigure' at line 5?\n" +
      head +
      "5: warning: configure block: no request reaches this row: it names no variant and is "
      "not the row below a Definition row\n" +
      head +
      "6: warning: configure block: no request reaches this row: it names no variant and is "
      "not the row below a Definition row\n" +
      head +
      "7: warning: configure block: no request reaches this row: it names no variant and is "
      "not the row below a Definition row\n" +
      head +
      "8: warning: configure block: variant 'default' of kind 'video' is answered by line 4 "
      "already: this row is never used\n");
  ProcessResult dry = Run({"--dry-run", todo});
  EXPECT_EQ(dry.exitStatus, 0) << dry.out;
  EXPECT_EQ(dry.err, expected);
  ProcessResult run = Run({todo});
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  EXPECT_EQ(run.err, expected);
  // The start row was obeyed although it lies inside the block: the client ran once.
  EXPECT_EQ(WaitForRecords("client", 1).size(), 1u);
  // What is stored stays as it was: every line to the end of the file.
  EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), ScrambledConfig(block));
}

}  // namespace

// The manual page shows the findings of the example of docs/formats.md,
// whose output the formats tests check.
TEST(CheckConfigDocument, TheManualPageQuotesTheExampleFindings) {
  const fs::path source(ZELKRUN_SOURCE_DIR);
  const std::string manual = ReadBytes(source / "docs" / "zelkrun.1");
  const std::string findings = ReadBytes(source / "examples" / "formats" / "checked.check");
  // An empty text would let the search below succeed on the command line alone, without any
  // finding quoted.
  ASSERT_FALSE(findings.empty());
  // The command's hyphens are written '\-' in the page's roff source. The findings must follow it
  // directly and unchanged, so the example may hold nothing that roff needs escaped.
  EXPECT_NE(manual.find("zelkrun \\-\\-check\\-config checked.cfg\n" + findings), std::string::npos)
      << findings;
}
