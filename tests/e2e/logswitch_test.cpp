// The debug log moved by a logfile row, seen from outside: the bytes of the
// logs, what is left on disk, standard output and the exit status.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "e2e_fixture.h"
#include "test_devices.h"


namespace {

// A string and not a char, so that ".." + kSep joins text; adding a char to a literal would only
// move a pointer. The cast is needed because the separator is a wide character on Windows.
const std::string kSep(1, static_cast<char>(fs::path::preferred_separator));

const std::string kKeptLine = Crlf(" Outside NewLogFile. (it's the one I was using)\n");
const std::string kCannotOpenLog = " Cannot open log file in NewLogFile for debugging.\n";

class LogSwitch : public ZelkrunTest {
 protected:
  // The whole log of a run that moved its log out of the install folder.
  std::string MovedLog() const {
    // The head still names the default log: what was written before the switch is copied over, so
    // the new file opens with the same bytes. The text does not depend on the new file's name, so
    // one string serves different targets.
    return LogHead(DebugPath()) + LinesToLogSwitch() + SwitchLines(DebugPath()) + EndLines();
  }
  // The whole log of a run that kept the default log.
  std::string KeptLog() const {
    return LogHead(DebugPath()) + LinesToLogSwitch() + kKeptLine + EndLines();
  }
};

TEST_F(LogSwitch, WithoutLogFileRowTheDefaultLogStays) {
  std::string todo = WriteToDo(
      "# logfile,commented.txt\nLogfile,upper.txt\nlogfiles,plural.txt\n video,logfile,x.txt\n");
  ProcessResult result = Run({todo});
  // None of these rows asks for anything.
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(Log(), LogHead(DebugPath()) + LinesToLogSwitch() + Crlf(" Outside NewLogFile.\n") +
                       EndLines());
  for (const char* name : {"commented.txt", "upper.txt", "plural.txt", "x.txt"}) {
    EXPECT_FALSE(fs::exists(work / name)) << name;
  }
}

TEST_F(LogSwitch, BareDefaultNameKeepsTheLogAndEndsTheSearch) {
  std::string todo = WriteToDo("logfile,zelklog.txt\nlogfile,later.txt\n");
  ProcessResult result = Run({todo});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(Log(), KeptLog());
  EXPECT_FALSE(fs::exists(work / "zelklog.txt"));
  EXPECT_FALSE(fs::exists(work / "later.txt"));
}

TEST_F(LogSwitch, SwitchCopiesTheWholeLogAndDeletesTheDefaultLog) {
  fs::create_directories(work / "sub");
  struct Case {
    std::string name;  // as the logfile row gives it
    fs::path file;     // where it lands
  };
  // A name relative to the working folder, one in a subfolder, and an absolute one outside it.
  // Each run makes its default log anew, so the deletion checked below is that run's own.
  const std::vector<Case> cases = {
      {"moved.txt", work / "moved.txt"},
      {"sub/moved.txt", work / "sub" / "moved.txt"},
      {(root / "absolute.txt").string(), root / "absolute.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What an earlier run left there is replaced, not added to.
    WriteBytes(c.file, "an earlier log\r\n");
    std::string todo = WriteToDo("logfile," + c.name + "\n");
    ProcessResult result = Run({todo});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadBytes(c.file), MovedLog());
    EXPECT_FALSE(fs::exists(DebugPath()));
  }
}

// On POSIX a backslash is a byte of a name like any other: the log moves to
// the file of that name in the working folder, as a configuration file of
// such a name is made, and the dry run says it would.
TEST_F(LogSwitch, BackslashNameOnPosixIsAFileInTheWorkingFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "on Windows a backslash separates folders: my\\log.txt is log.txt in my";
#else
  std::string todo = WriteToDo("logfile,my\\log.txt\n");
  ProcessResult dry = Run({"--dry-run", todo});
  EXPECT_EQ(dry.exitStatus, 0) << dry.err;
  EXPECT_EQ(dry.err, "");
  EXPECT_NE(dry.out.find(" Would move the debug log to 'my\\log.txt'.\n"), std::string::npos)
      << dry.out;
  EXPECT_FALSE(fs::exists(work / "my\\log.txt"));

  ProcessResult result = Run({todo});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadBytes(work / "my\\log.txt"), MovedLog());
  EXPECT_FALSE(fs::exists(DebugPath()));
#endif
}

// A switch whose copy cannot be written is a switch not made: the default
// log, which holds the whole trace, stays the log and the run traces on into
// it, and standard error names the new log and why.
TEST_F(LogSwitch, CopyThatCannotBeWrittenIsASwitchNotMadeAndTheTraceGoesOnHere) {
#ifdef _WIN32
  GTEST_SKIP() << "no device there that accepts an open and fails every write";
#else
  const fs::path device = root / "full";
  if (std::string why = MakeTestDevice(device, TestDevice::kFull); !why.empty()) GTEST_SKIP() << why;
  const std::string full = device.string();
  std::string todo = WriteToDo("logfile," + full + "\nversion\n");
  ProcessResult result = Run({todo});
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.out, ConsoleText(" Cannot copy DEBUGFILE in NewLogFile for debugging.\n"));
  const std::string reason = std::strerror(ENOSPC);
  EXPECT_EQ(result.err, "zelkrun: copying the debug log: '" + full + "': " + reason + "\n");
  EXPECT_EQ(ReadBytes(DebugPath()),
            LogHead(DebugPath()) + FailedSwitchLines(full, reason) + VersionLines() + EndLines());
#endif
}

TEST_F(LogSwitch, UnrelatedLogInTheWorkingFolderIsLeftAlone) {
  // Windows text mode stops reading at Ctrl-Z and alters line ends, so a file read and rewritten
  // that way would no longer match. The space after \x1a matters: a hex digit there would become
  // part of the escape.
  const std::string unrelated = "someone else's zelklog\r\nwith a Ctrl-Z \x1a and more\n";
  WriteBytes(work / "zelklog.txt", unrelated);
  std::string todo = WriteToDo("logfile,moved.txt\n");
  ProcessResult result = Run({todo});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadBytes(work / "moved.txt"), MovedLog());
  EXPECT_FALSE(fs::exists(DebugPath()));
  EXPECT_EQ(ReadBytes(work / "zelklog.txt"), unrelated);
}

TEST_F(LogSwitch, FileInMissingFolderKeepsTheDefaultLogAndTracesOnIntoIt) {
  std::string todo = WriteToDo("logfile,no-such-folder/new.txt\nversion\n");
  ProcessResult result = Run({todo});
  // A switch asked for and not made.
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.out, ConsoleText(kCannotOpenLog));
  EXPECT_EQ(result.err, ConsoleText("zelkrun: opening the log file: 'no-such-folder/new.txt': " +
                                    std::string(std::strerror(ENOENT)) + "\n"));
  // The log says why, and the rest of the run is traced into it to its end.
  EXPECT_EQ(Log(), LogHead(DebugPath()) +
                       FailedSwitchLines("no-such-folder/new.txt", std::strerror(ENOENT)) +
                       VersionLines() + EndLines());
  EXPECT_FALSE(fs::exists(work / "no-such-folder"));
}

// The rows name one file in different ways: from work, ../install/zelklog.txt is
// install/zelklog.txt. Comparing the text of the names would miss that and treat the log in use as
// a new one.
TEST_F(LogSwitch, OtherSpellingsOfTheDefaultLogKeepIt) {
  struct Case {
    std::string name;
    fs::path directory;  // where the run starts
  };
  const std::string inInstall = install.string();
  const std::vector<Case> cases = {
      {DebugPath(), work},
      {inInstall + kSep + "." + kSep + "zelklog.txt", work},
      {inInstall + kSep + kSep + "zelklog.txt", work},
      {".." + kSep + "install" + kSep + "zelklog.txt", work},
      {"./zelklog.txt", install},
      {"." + kSep + kSep + "zelklog.txt", install},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string todo = WriteToDo("logfile," + c.name + "\nlogfile,later.txt\n");
    ProcessResult result = RunAs(ZelkrunPath().string(), {todo}, c.directory);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Log(), KeptLog());
    EXPECT_FALSE(fs::exists(c.directory / "later.txt"));
  }
}

TEST_F(LogSwitch, OtherLetterCaseOfTheDefaultLogKeepsItWhereNamesIgnoreCase) {
  // A probe: the file is made in lower case and asked for in capitals, which finds it only where
  // names ignore case. Its text must be gone after the run, as the log is compared whole.
  WriteBytes(install / "zelklog.txt", "probe");
  if (!fs::exists(install / "ZELKLOG.TXT")) GTEST_SKIP() << "file names are case-sensitive here";
  std::string todo = WriteToDo("logfile," + (install / "ZELKLOG.TXT").string() + "\n");
  ProcessResult result = Run({todo});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(Log(), KeptLog());
}

TEST_F(LogSwitch, OnlyTheFirstLogFileRowActs) {
  struct Case {
    std::string todo;
    std::string out;
    fs::path log;         // the log of the run afterwards
    std::string logText;  // its bytes
  };
  const std::string stopped = LogHead(DebugPath()) +
                              FailedSwitchLines("no-such-folder/first.txt", std::strerror(ENOENT)) +
                              EndLines();
  const std::vector<Case> cases = {
      {"logfile,first.txt\nlogfile,second.txt\n", "", work / "first.txt", MovedLog()},
      {"logfile,first.txt\nlogfile,zelklog.txt\n", "", work / "first.txt", MovedLog()},
      {"logfile,no-such-folder/first.txt\nlogfile,second.txt\n", kCannotOpenLog, DebugPath(),
       stopped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.todo);
    fs::remove(work / "first.txt");
    std::string todo = WriteToDo(c.todo);
    ProcessResult result = Run({todo});
    EXPECT_EQ(result.exitStatus, c.out.empty() ? 0 : 3);
    EXPECT_EQ(result.out, ConsoleText(c.out));
    EXPECT_EQ(ReadBytes(c.log), c.logText);
    EXPECT_FALSE(fs::exists(work / "second.txt"));
    EXPECT_FALSE(fs::exists(work / "zelklog.txt"));
  }
}

TEST_F(LogSwitch, LogFileRowWithoutNameIsPassedOver) {
  // Neither a missing nor an empty second field counts as the first logfile row: the search goes
  // on to the third row, which acts.
  std::string todo = WriteToDo("logfile\nlogfile,\nlogfile,moved.txt\n");
  ProcessResult result = Run({todo});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadBytes(work / "moved.txt"), MovedLog());
  EXPECT_FALSE(fs::exists(DebugPath()));
}

TEST_F(LogSwitch, WithoutDefaultLogTheRequestedFileIsOnlyCreated) {
  // argv[0] in a folder that does not exist: main cannot open its log.
  std::string argv0 = (root / "absent" / ("zelkrun" + ExeSuffix())).string();
  WriteBytes(work / "moved.txt", "an earlier log\r\n");
  std::string todo = WriteToDo("logfile,moved.txt\nlogfile,second.txt\n");
  ProcessResult result = RunAs(argv0, {todo}, work);
  EXPECT_EQ(result.exitStatus, 3);  // no default log
  EXPECT_EQ(result.out.find("NewLogFile"), std::string::npos) << result.out;
  EXPECT_TRUE(fs::exists(work / "moved.txt"));
  EXPECT_EQ(ReadBytes(work / "moved.txt"), "");
  EXPECT_FALSE(fs::exists(work / "second.txt"));

  todo = WriteToDo("logfile,zelklog.txt\n");
  result = RunAs(argv0, {todo}, work);
  EXPECT_EQ(result.exitStatus, 3);  // no default log
  EXPECT_FALSE(fs::exists(work / "zelklog.txt"));
  EXPECT_FALSE(fs::exists(root / "absent"));
}

}  // namespace
