// The decoded copy of the configuration file, seen from outside: the bytes
// of zelkconfDECOD.txt, the log from the copy on, standard output and the
// exit status; and where the copy and the rebuild stand in a run.
#include <algorithm>

#include "e2e_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// What a version row adds to the log. The tests expect it after the copy's lines, as proof that
// the run went on past the copy.
const std::string kVersionLines = Crlf(
    "\n We want to see the Version of the Zelkrun application:\n"
    " Zelkrun. Version 2.1\n\n");

// The stored form of one line without its CR LF, for cases that need another line end or none.
// With the offset of 7, 'A' (65) is stored as 'H' (72): ScrambledConfig gives 'H', CR, LF, and
// cutting two bytes leaves 'H'.
std::string Scrambled(const std::string& plain) {
  std::string stored = ScrambledConfig({plain});
  return stored.substr(0, stored.size() - 2);
}

// The form a decoded copy must have: CR LF after each line, the last one included, and no bytes at
// all for an empty list.
std::string WithCrLf(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Adds the place of the copy in two forms: a path for the file checks, and the text that the
// program's messages show.
class DecodedCopy : public ZelkrunTest {
 protected:
  fs::path CopyPath() const { return install / "zelkconfDECOD.txt"; }
  std::string CopyPathText() const { return InstallPrefix() + "zelkconfDECOD.txt"; }
};

TEST_F(DecodedCopy, CopyHoldsThePlainLines) {
  // The comment, the empty line and the blanks at both ends must all come through: the copy
  // neither drops nor trims a line.
  const Lines plain{"Definition,video,variant,program,size,rate", "video,default,video.exe,-s,-r",
                    "# comment", "", "  leading blanks, trailing "};
  WriteConfig(plain);
  // The older copy is longer than the new one, so any part of it left behind would show in the
  // comparison of the whole file.
  WriteBytes(CopyPath(), "an older copy, longer than the new one\r\n" + std::string(5000, 'o'));
  ProcessResult result =
      Run({WriteToDo("decryptConfigurationFile\nversion\ndecryptConfigurationFile\n")});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadBytes(CopyPath()), WithCrLf(plain));
  std::string log = Log();
  EXPECT_NE(log.find(Crlf("\n We want to make a copy of the configuration file, decrypted.\n\n"
                          " Inside DecodConfigFile.\n")),
            std::string::npos)
      << log;
  // The to-do file asks for the copy twice, with the version row between. From the copy on, the
  // log is to hold one Inside and Outside pair, then the version lines, then the end.
  EXPECT_EQ(
      LogFrom(log, " Inside DecodConfigFile.\n"),
      Crlf(" Inside DecodConfigFile.\n Outside DecodConfigFile.\n") + kVersionLines + EndLines());
  // Making the copy leaves the stored configuration as it was.
  EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), ScrambledConfig(plain));
}

TEST_F(DecodedCopy, StoredFormsOfTheLines) {
  // Longer than the 800 characters that a configure block may store in a line, so the file is
  // written directly: reading has no such limit.
  const std::string longLine(2000, 'z');
  struct Case {
    const char* what;
    std::string stored;
    std::string copy;
  };
  // ENDconfigure ends the copy when its bytes stand unscrambled in the file; scrambled, it is an
  // ordinary line. A raw Ctrl-Z (0x1A) likewise ends the data. No stored line can contain one,
  // because CanStoreScrambled refuses the byte that would become it: 0x13 + 7 = 0x1A.
  const Case cases[] = {
      {"empty configuration gives an empty copy", "", ""},
      {"last line without line end is copied", ScrambledConfig({"A"}) + Scrambled("B"),
       "A\r\nB\r\n"},
      {"LF line ends read like CR LF", Scrambled("A") + "\n" + Scrambled("") + "\n", "A\r\n\r\n"},
      {"ENDconfigure as stored ends the copy",
       ScrambledConfig({"A"}) + "ENDconfigure\r\n" + ScrambledConfig({"B"}), "A\r\n"},
      {"ENDconfigure scrambled is a line like any other", ScrambledConfig({"ENDconfigure", "B"}),
       "ENDconfigure\r\nB\r\n"},
      {"long lines are copied whole", ScrambledConfig({longLine, "C"}), longLine + "\r\nC\r\n"},
      {"Ctrl-Z ends the data", ScrambledConfig({"A"}) + "\x1A" + ScrambledConfig({"B"}), "A\r\n"},
  };
  // The cases share one install folder, so from the second on each must also replace the copy of
  // the case before.
  for (const Case& c : cases) {
    WriteBytes(install / "zelkconf.txt", c.stored);
    ProcessResult result = Run({WriteToDo("decryptConfigurationFile\n")});
    EXPECT_EQ(result.exitStatus, 0) << c.what;
    EXPECT_EQ(result.out, "") << c.what;
    EXPECT_EQ(ReadBytes(CopyPath()), c.copy) << c.what;
  }
}

TEST_F(DecodedCopy, SourceIsAlwaysTheDefaultLocation) {
  // The two configurations differ in their text, so the copy's content tells which of them was
  // read.
  WriteConfig({"Definition,default"});
  const fs::path other = work / "other.cfg";
  WriteConfig({"Definition,other"}, other);
  // The start row reads the other file; the copy still comes from beside zelkrun.
  ProcessResult result =
      Run({WriteToDo("configfile," + other.string() + "\nstart\ndecryptConfigurationFile\n")});
  // The row below the start row is its application list, whose one request
  // has no request row: not started.
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(ReadBytes(CopyPath()), "Definition,default\r\n");
  // The file named in the configfile row is neither changed nor given a decoded copy in its
  // folder.
  EXPECT_EQ(ReadBytes(other), ScrambledConfig({"Definition,other"}));
  EXPECT_FALSE(fs::exists(work / "zelkconfDECOD.txt"));
}

// The console gets a short line, while the log gets one with the full path between the Inside and
// Outside lines. The version lines after them show that the run went on.
TEST_F(DecodedCopy, FailuresAreReportedAndTheRunGoesOn) {
  struct Case {
    const char* what;
    bool configExists;
    std::string unableLine;
    std::string out;
  };
  const Case cases[] = {
      {"no configuration file", false,
       "\n Unable to open configFile = '" + InstallPrefix() + "zelkconf.txt' in DecodConfigFile.\n",
       " Cannot open configFile in DecodConfigFile.\n"},
      {"the copy cannot be created", true,
       "\n Unable to open newFile = '" + CopyPathText() + "' in DecodConfigFile.\n",
       " Cannot open newFile in DecodConfigFile.\n"},
  };
  for (const Case& c : cases) {
    std::error_code error;
    // Clears what the case before left, a folder in the copy's place included, so that each case
    // starts with neither file.
    fs::remove_all(install / "zelkconf.txt", error);
    fs::remove_all(CopyPath(), error);
    if (c.configExists) {
      WriteConfig({"A"});
      // A folder in the copy's place cannot be opened as a file.
      fs::create_directories(CopyPath());
    }
    ProcessResult result = Run({WriteToDo("decryptConfigurationFile\nversion\n")});
    // A copy asked for and not written.
    EXPECT_EQ(result.exitStatus, 3) << c.what;
    EXPECT_EQ(result.out, ConsoleText(c.out)) << c.what;
    EXPECT_EQ(LogFrom(Log(), " Inside DecodConfigFile.\n"),
              Crlf(" Inside DecodConfigFile.\n" + c.unableLine + " Outside DecodConfigFile.\n") +
                  kVersionLines + EndLines())
        << c.what;
    // Asks for a regular file and not for mere existence, since in the second case the folder made
    // above still stands there.
    EXPECT_FALSE(fs::is_regular_file(CopyPath())) << c.what;
  }
}

TEST_F(DecodedCopy, CopyCutShortByAWriteFailureIsRemoved) {
#ifdef _WIN32
  GTEST_SKIP() << "the runner can cap the size of written files on POSIX only";
#endif
  Lines plain;
  // 100 lines of 790 characters and a CR LF make 79,200 bytes, more than the 65,536 allowed below,
  // so writing the copy fails partway through.
  for (int i = 0; i < 100; ++i) plain.push_back(std::string(790, static_cast<char>('a' + i % 26)));
  WriteConfig(plain);
  // Set after WriteConfig: the cap is meant for the program's files, not for the test's own. The
  // log is far smaller and still fits.
  fileSizeLimit = 64 * 1024;
  ProcessResult result = Run({WriteToDo("decryptConfigurationFile\nversion\n")});
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.out, ConsoleText(" Cannot write newFile in DecodConfigFile.\n"));
  // A copy that holds just some of the lines could pass for a whole one, so nothing may be left.
  EXPECT_FALSE(fs::exists(CopyPath()));
  EXPECT_EQ(LogFrom(Log(), " Inside DecodConfigFile.\n"),
            Crlf(" Inside DecodConfigFile.\n\n Unable to write newFile = '" + CopyPathText() +
                 "' in DecodConfigFile.\n Outside DecodConfigFile.\n") +
                kVersionLines + EndLines());
}

// The order of the steps is the program's own, not that of the rows. The version row stands first
// here and is handled last; the configure block stands above the copy row, yet the copy is made
// before the rebuild.
TEST_F(DecodedCopy, CopyShowsTheConfigurationFromBeforeTheRebuild) {
  WriteConfig({"Definition,before"});
  // The application-list row asks for a kind without a request row: nothing starts.
  ProcessResult result =
      Run({WriteToDo("version\n"
                     "configure\n"
                     "Definition,after\n"
                     "ENDconfigure\n"
                     "decryptConfigurationFile\n"
                     "start\n"
                     "nothing\n")});
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadBytes(CopyPath()), "Definition,before\r\n");
  EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), ScrambledConfig({"Definition,after"}));
  std::string log = Log();
  const std::string inOrder[] = {
      "\n We want to start some applications:\n",
      "\n We want to make a copy of the configuration file, decrypted.\n\n",
      " Inside DecodConfigFile.\n",
      " Outside DecodConfigFile.\n",
      "\n We want to rebuild the ZELK config file.\n\n",
      " Inside Reconfig.\n",
      " Outside Reconfig.\n",
      "\n We want to see the Version of the Zelkrun application:\n",
  };
  std::size_t previous = 0;
  // Each search starts where the last line was found, so a line that stands too early counts as
  // missing. After a miss the position stays, and the lines that follow are still checked.
  for (const std::string& line : inOrder) {
    std::size_t at = log.find(Crlf(line), previous);
    EXPECT_NE(at, std::string::npos) << "'" << line << "' missing or out of order in:\n" << log;
    if (at != std::string::npos) previous = at;
  }
}

}  // namespace
