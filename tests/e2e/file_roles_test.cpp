// Each file of a run in one role: the to-do file, the configuration files,
// the debug log, the decoded copy and the executable are never written in
// another role, whatever name or link a to-do file reaches them by. A write
// that would take one of them is refused as one that cannot be opened is.
#include "e2e_fixture.h"
#include "test_devices.h"

namespace {

const std::vector<std::string> kOldConfig{"Definition,old"};
const std::vector<std::string> kNewConfig{"Definition,new,variant,program", "new,default,zelkrun"};
const std::string kBlock =
    "configure\nDefinition,new,variant,program\nnew,default,zelkrun\nENDconfigure\n";
const std::string kOldCopy = "an older decoded copy\r\n";
const std::string kCannotOpenLog = " Cannot open log file in NewLogFile for debugging.\n";

class FileRoles : public ZelkrunTest {
 protected:
  void SetUp() override {
    ZelkrunTest::SetUp();
    WriteConfig(kOldConfig);
    // The copy starts as text that decoding kOldConfig would not give, so a rewrite of it shows in
    // a comparison of bytes.
    WriteBytes(install / "zelkconfDECOD.txt", kOldCopy);
    WriteBytes(work / "other.cfg", ScrambledConfig(kOldConfig));
  }
  std::string DefaultConfig() const { return InstallPrefix() + "zelkconf.txt"; }
  std::string DecodedCopy() const { return InstallPrefix() + "zelkconfDECOD.txt"; }
  // Builds the whole line expected on standard error. doing "opening the log file", path "a.txt"
  // and role "the to-do file" give: zelkrun: opening the log file: 'a.txt': Already in use as the
  // to-do file.
  std::string Refusal(const std::string& doing, const std::string& path,
                      const std::string& role) const {
    return ConsoleText("zelkrun: " + doing + ": '" + path + "': Already in use as " + role + "\n");
  }
};

// What the to-do file asks for, the file it names as another role's, and
// that file's role.
struct RoleCase {
  std::string what;
  std::string toDoHead;  // rows before the row under test
  // Serves both as the text of the row and as the file the test reads back, and a refusal quotes
  // it as it is spelt here.
  std::string target;
  std::string role;
};

TEST_F(FileRoles, ALogFileOfAnotherRoleIsRefusedAndTheDefaultLogKept) {
  const std::string todoPath = (work / "todo.txt").string();
  const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
  const std::vector<RoleCase> cases = {
      {"the default configuration", "", DefaultConfig(), "the default configuration file"},
      {"the default configuration spelt otherwise", "",
       install.string() + sep + "." + sep + "zelkconf.txt", "the default configuration file"},
      {"the to-do file itself", "", todoPath, "the to-do file"},
      {"the file a configfile row names", "configfile,other.cfg\n", (work / "other.cfg").string(),
       "the configuration file"},
      {"the decoded copy", "", DecodedCopy(), "the decoded copy of the configuration file"},
      {"the executable", "", ZelkrunPath().string(), "the zelkrun executable"},
  };
  const std::string executable = ReadBytes(ZelkrunPath());
  for (const RoleCase& c : cases) {
    const std::string todo = c.toDoHead + "logfile," + c.target + "\nversion\n";
    WriteToDo(todo);
    const std::string before = ReadBytes(c.target);
    ProcessResult result = Run({todoPath});
    EXPECT_EQ(result.exitStatus, 3) << c.what;
    EXPECT_EQ(result.out, ConsoleText(kCannotOpenLog)) << c.what;
    EXPECT_EQ(result.err, Refusal("opening the log file", c.target, c.role)) << c.what;
    EXPECT_EQ(ReadBytes(c.target), before) << c.what;
    // The trace goes on in the default log, as for a file that cannot be opened.
    const std::string scanned = c.toDoHead.empty() ? "" : Crlf("\n Config File = 'other.cfg'\n\n");
    EXPECT_EQ(Log(), LogHead(DebugPath()) +
                         FailedSwitchLines(c.target, "Already in use as " + c.role) + scanned +
                         VersionLines() + EndLines())
        << c.what;
  }
  EXPECT_EQ(ReadBytes(ZelkrunPath()), executable);
  EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), ScrambledConfig(kOldConfig));
  EXPECT_EQ(ReadBytes(install / "zelkconfDECOD.txt"), kOldCopy);
}

// A refused configfile target does not end the run: the rebuild goes to the default configuration,
// standard output stays empty and the exit status is 0.
TEST_F(FileRoles, ARebuildTargetOfAnotherRoleFallsBackToTheDefault) {
  const std::string todoPath = (work / "todo.txt").string();
  const std::vector<RoleCase> cases = {
      {"the debug log", "", DebugPath(), "the debug log"},
      {"the to-do file itself", "", todoPath, "the to-do file"},
      {"the decoded copy", "", DecodedCopy(), "the decoded copy of the configuration file"},
      {"the executable", "", ZelkrunPath().string(), "the zelkrun executable"},
  };
  const std::string executable = ReadBytes(ZelkrunPath());
  for (const RoleCase& c : cases) {
    // Undoes the rebuild of the case before. Without it the default file would already hold
    // kNewConfig, and the check for it would pass with no rebuild at all.
    WriteConfig(kOldConfig);
    const std::string todo = "configfile," + c.target + "\n" + kBlock;
    WriteToDo(todo);
    ProcessResult result = Run({todoPath});
    EXPECT_EQ(result.exitStatus, 0) << c.what;
    EXPECT_EQ(result.out, "") << c.what;
    EXPECT_EQ(result.err, Refusal("replacing the configuration file", c.target, c.role)) << c.what;
    // Compared from the start of the rebuild to the end of the log. In the first case the refused
    // target is this log, which must still receive these lines.
    EXPECT_EQ(LogFrom(Log(), " Inside Reconfig.\n"),
              Crlf(" Inside Reconfig.\n\n Unable to open configFile = '" + c.target +
                   "' in Reconfig.\n\n Using configFile = '" + DefaultConfig() +
                   "' in Reconfig.\n Outside Reconfig.\n") +
                  EndLines())
        << c.what;
    EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), ScrambledConfig(kNewConfig)) << c.what;
    // The to-do text differs from case to case, so it is compared here. The executable and the
    // decoded copy stay the same and are compared after the loop; the debug log grows during a run
    // and has no earlier bytes to keep.
    if (c.target == todoPath) {
      EXPECT_EQ(ReadBytes(todoPath), todo);
    }
  }
  EXPECT_EQ(ReadBytes(ZelkrunPath()), executable);
  EXPECT_EQ(ReadBytes(install / "zelkconfDECOD.txt"), kOldCopy);
}

// A second name of the to-do file where the default configuration is: no
// target is left, and the rebuild ends as it does when none can be written.
TEST_F(FileRoles, ADefaultLocationOfAnotherRoleEndsTheRebuild) {
  // The named target is refused as the debug log, which sends the rebuild on to the default
  // location, refused in its turn as the to-do file.
  const std::string todo = "configfile," + DebugPath() + "\n" + kBlock;
  const std::string todoPath = WriteToDo(todo);
  // SetUp has put a file here, and a hard link cannot be created under a name that exists.
  fs::remove(install / "zelkconf.txt");
  std::error_code error;
  fs::create_hard_link(todoPath, install / "zelkconf.txt", error);
  if (error) GTEST_SKIP() << "no hard links here";
  ProcessResult result = Run({todoPath});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, ConsoleText(" Cannot open configFile in Reconfig.\n"));
  EXPECT_EQ(result.err,
            Refusal("replacing the configuration file", DebugPath(), "the debug log") +
                Refusal("replacing the configuration file", DefaultConfig(), "the to-do file"));
  // Both names lead to one file, so bytes written in place through zelkconf.txt would show here
  // too.
  EXPECT_EQ(ReadBytes(todoPath), todo);
  // The log stops at the second failure: neither the line for leaving Reconfig nor the closing
  // lines of a run follow.
  EXPECT_EQ(LogFrom(Log(), " Inside Reconfig.\n"),
            Crlf(" Inside Reconfig.\n\n Unable to open configFile = '" + DebugPath() +
                 "' in Reconfig.\n\n Unable to open configFile = '" + DefaultConfig() +
                 "' in Reconfig.\n"));
}

TEST_F(FileRoles, ADecodedCopyOfAnotherRoleIsNotWritten) {
  struct Case {
    std::string what;
    std::string toDoHead;
    std::string role;
  };
  const Case cases[] = {
      {"a second name of the to-do file", "", "the to-do file"},
      {"the configuration file a configfile row names", "configfile,", "the configuration file"},
  };
  for (const Case& c : cases) {
    fs::remove(install / "zelkconfDECOD.txt");
    std::string todo = "decryptConfigurationFile\n";
    if (!c.toDoHead.empty()) todo = c.toDoHead + DecodedCopy() + "\n" + todo;
    const std::string todoPath = WriteToDo(todo);
    if (c.toDoHead.empty()) {
      std::error_code error;
      fs::create_hard_link(todoPath, install / "zelkconfDECOD.txt", error);
      if (error) continue;  // no hard links here
    } else {
      WriteBytes(install / "zelkconfDECOD.txt", kOldCopy);
    }
    const std::string before = ReadBytes(install / "zelkconfDECOD.txt");
    ProcessResult result = Run({todoPath});
    EXPECT_EQ(result.exitStatus, 3) << c.what;
    EXPECT_EQ(result.out, ConsoleText(" Cannot open newFile in DecodConfigFile.\n")) << c.what;
    EXPECT_EQ(result.err, Refusal("writing the decoded copy", DecodedCopy(), c.role)) << c.what;
    EXPECT_EQ(ReadBytes(install / "zelkconfDECOD.txt"), before) << c.what;
  }
}

// Only writing is refused: a configfile row may name the decoded copy or the
// debug log as the configuration to read.
TEST_F(FileRoles, AConfigurationOfAnotherRoleIsStillRead) {
  // Stored in scrambled form, unlike a real decoded copy, so that it can be read as a
  // configuration.
  WriteBytes(install / "zelkconfDECOD.txt", ScrambledConfig(kOldConfig));
  const std::string todo = "configfile," + DecodedCopy() + "\nstart\n";
  ProcessResult result = Run({WriteToDo(todo)});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_NE(Log().find(ConfigReadLines(DecodedCopy())), std::string::npos) << Log();
}

TEST_F(FileRoles, TheDryRunTellsTheSameRefusals) {
  struct Case {
    std::string what;
    std::string todo;
    std::string shown;
    std::string err;
    int status;  // the run's: a switch not made is a request not done
  };
  const Case cases[] = {
      {"the log switch", "logfile," + DefaultConfig() + "\n",
       " Would not move the debug log to '" + DefaultConfig() +
           "': Already in use as the default configuration file.\n",
       Refusal("opening the log file", DefaultConfig(), "the default configuration file"), 3},
      {"the rebuild", "configfile," + DebugPath() + "\n" + kBlock,
       " '" + DebugPath() + "' cannot be replaced: the rebuild would use '" + DefaultConfig() +
           "'.\n",
       Refusal("replacing the configuration file", DebugPath(), "the debug log"), 0},
  };
  for (const Case& c : cases) {
    WriteBytes(install / "zelklog.txt", "the log of an earlier run\r\n");
    ProcessResult result = Run({"--dry-run", WriteToDo(c.todo)});
    EXPECT_EQ(result.exitStatus, c.status) << c.what;
    EXPECT_NE(result.out.find(ConsoleText(c.shown)), std::string::npos) << c.what << result.out;
    EXPECT_EQ(result.err, c.err) << c.what;
    EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), ScrambledConfig(kOldConfig)) << c.what;
  }
}

// The to-do file named where the default log is: it is read, not emptied as
// the log, and the run goes on without a log.
TEST_F(FileRoles, AToDoFileThatIsTheDefaultLogIsReadNotEmptied) {
  const std::string todo = kBlock;
  WriteBytes(DebugPath(), todo);
  ProcessResult result = Run({DebugPath()});
  // Without a log: a request not done.
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.out, ConsoleText(NoLogLines()));
  EXPECT_EQ(result.err, Refusal("opening the debug log", DebugPath(), "the to-do file"));
  EXPECT_EQ(ReadBytes(DebugPath()), todo);
  EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), ScrambledConfig(kNewConfig));
}

// On a first setup the configuration is not there yet: a log moved to its
// name would be read as the configuration by the next run. The file the
// switch made is taken back, and the rebuild makes the configuration there.
TEST_F(FileRoles, ALogAtTheNameOfAConfigurationStillToComeIsRefused) {
  fs::remove(install / "zelkconf.txt");
  WriteToDo("logfile," + DefaultConfig() + "\n" + kBlock);
  ProcessResult result = Run({(work / "todo.txt").string()});
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.out, ConsoleText(kCannotOpenLog));
  EXPECT_EQ(result.err,
            Refusal("opening the log file", DefaultConfig(), "the default configuration file"));
  EXPECT_EQ(Log(), LogHead(DebugPath()) +
                       FailedSwitchLines(DefaultConfig(),
                                         "Already in use as the default configuration file") +
                       Crlf("\n We want to rebuild the ZELK config file.\n\n Inside Reconfig.\n"
                            "\n Using configFile = '" +
                            DefaultConfig() + "' in Reconfig.\n Outside Reconfig.\n") +
                       EndLines());
  EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), ScrambledConfig(kNewConfig));
  // The dry run tells the same refusal.
  fs::remove(install / "zelkconf.txt");
  result = Run({"--dry-run", (work / "todo.txt").string()});
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_NE(result.out.find(ConsoleText(" Would not move the debug log to '" + DefaultConfig() +
                                        "': Already in use as the default configuration file.\n")),
            std::string::npos)
      << result.out;
  EXPECT_FALSE(fs::exists(install / "zelkconf.txt"));
}

// A switch whose copy fails keeps the default log, which holds the only
// whole trace: it stays the debug log's, and a configfile row naming it
// does not replace it with the configuration.
TEST_F(FileRoles, TheDefaultLogKeptByAFailedSwitchIsNoConfiguration) {
#ifdef _WIN32
  GTEST_SKIP() << "no device there that accepts an open and fails every write";
#else
  const fs::path full = root / "full";
  if (std::string why = MakeTestDevice(full, TestDevice::kFull); !why.empty()) GTEST_SKIP() << why;
  WriteToDo("logfile," + full.string() + "\nconfigfile," + DebugPath() + "\n" + kBlock);
  ProcessResult result = Run({(work / "todo.txt").string()});
  // The switch not made, and the rebuild not where the row asks.
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.out, " Cannot copy DEBUGFILE in NewLogFile for debugging.\n");
  EXPECT_NE(
      result.err.find(Refusal("replacing the configuration file", DebugPath(), "the debug log")),
      std::string::npos)
      << result.err;
  const std::string log = ReadBytes(DebugPath());
  EXPECT_TRUE(log.starts_with(LogHead(DebugPath()) + LinesToLogSwitch())) << log;
  EXPECT_TRUE(log.ends_with(EndLines())) << log;
  EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), ScrambledConfig(kNewConfig));
#endif
}

}  // namespace
