// The dry run, seen from outside: what it shows, its exit status, and that it
// leaves every file as it was and starts nothing.
#include "e2e_fixture.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using DryRun = ZelkrunTest;

// What a dry run prints ahead of its trace: the banner, the notice about the debug file and the
// table of the to-do rows.
std::string ConsoleHead(const std::string& debugPath) {
  return BannerText() + "\n Dry run: the debug file '" + debugPath +
         "' is left as it is; the trace follows here.\n\n" + ToDoTableText();
}

// The two variants show how switches take their values. With size 2 and rate 30, '-s' and '-r'
// give ' -s 2 -r 30'. '--size=' takes its value without a blank, and '--' passes the value alone,
// which with DelSpace in the request row gives '--size=2 30'.
const std::vector<std::string> kConfig = {
    "Definition,video,variant,program,size,rate",
    "video,default,client,-s,-r",
    "video,fast,client,--size=,--",
};

TEST_F(DryRun, ShowsTheTraceAndEachApplicationOnTheConsole) {
  InstallClient("client");
  WriteConfig(kConfig);
  // The application list asks for 'video', which names no variant and gets the default one, and
  // for 'video fast'. Each has its own request row below.
  std::string todo = WriteToDo(
      "start\nvideo, video fast\nvideo,default,size 2,rate 30\n"
      "video,fast,DelSpace,size 2,rate 30\nversion\n");
  // Both spellings of the option must give the same output, and the whole of it is compared.
  for (std::string option : {"-n", "--dry-run"}) {
    ProcessResult result = Run({option, todo});
    EXPECT_EQ(result.exitStatus, 0) << option;
    EXPECT_EQ(result.err, "") << option;
    EXPECT_EQ(result.out, ConsoleText(ConsoleHead(DebugPath()) +
                                      " Inside OpenConfigFile.\n"
                                      "\n Using config file path: '" +
                                      InstallPrefix() +
                                      "zelkconf.txt'.\n\n"
                                      " Outside OpenConfigFile.\n"
                                      " Inside CreateTable.\n"
                                      " Inside NumOfLines.\n"
                                      " Outside NumOfLines.\n"
                                      " Outside CreateTable.\n"
                                      "\n We want to start some applications:\n"
                                      "\n We want to start 'video'.\n\n"
                                      " Would start 'client' from directory '" +
                                      InstallPrefix() +
                                      "' with these parameters: ' -s 2 -r 30'.\n"
                                      "\n We want to start 'video fast'.\n\n"
                                      " Would start 'client' from directory '" +
                                      InstallPrefix() +
                                      "' with these parameters: '--size=2 30'.\n"
                                      "\n We want to see the Version of the Zelkrun application:\n"
                                      " Zelkrun. Version 2.1\n\n" +
                                      EndText() + "2 of 2 applications would start\n"))
        << option;
    EXPECT_FALSE(fs::exists(DebugPath())) << option;
  }
  // The client leaves a record when it runs; none here means that showing the command line started
  // nothing.
  EXPECT_TRUE(Records("client").empty());
}

// Two dry runs over one set of files: the first to-do file asks for everything that would write,
// the second for applications that can and cannot start. The folders are compared once, after
// both.
TEST_F(DryRun, LeavesEveryFileAsItWasAndReportsWhatItWouldDo) {
  InstallClient("client");
  WriteConfig(kConfig);
  // The files that a real run would write to exist beforehand with a known content, so a change to
  // one of them shows as well as a new file would.
  WriteBytes(install / "zelklog.txt", "the log of an earlier run\r\n");
  WriteBytes(install / "zelkconfDECOD.txt", "an earlier copy\r\n");
  WriteBytes(work / "other.cfg", "not scrambled\r\n");
  // The block would go to 'other.cfg': the empty configfile row below it does not turn the target
  // back to the default. The decoded copy is still taken from the default configuration.
  std::string todo = WriteToDo(
      "logfile,moved-log.txt\n"
      "configfile,other.cfg\n"
      "decryptConfigurationFile\n"
      "configure\n"
      "Definition,audio,variant,program\n"
      "# a comment is stored too\n"
      "ENDconfigure\n"
      "configfile,\n"
      "version\n");
  // The start row reads the default configuration: the configfile row
  // stands below it.
  std::string launching = WriteToDo(
      "start\nvideo slow, audio, video\nvideo,default,size 2\nvideo,slow\n"
      "logfile,zelklog.txt\n",
      "launching.txt");
  // Taken when the last file of the setup is written and before the first run.
  std::map<std::string, std::string> installBefore = Snapshot(install);
  std::map<std::string, std::string> workBefore = Snapshot(work);

  ProcessResult result = Run({"--dry-run", todo});
  EXPECT_EQ(result.exitStatus, 0) << result.out;
  std::string out = result.out;
  // Looks for each line by itself; the order of the trace is not checked here.
  for (std::string line : {
           std::string(" Would move the debug log to 'moved-log.txt'.\n"),
           " Would write the decoded copy '" + InstallPrefix() + "zelkconfDECOD.txt' of '" +
               InstallPrefix() + "zelkconf.txt'.\n",
           std::string(" Would store the 2 lines of the configure block in 'other.cfg'.\n"),
           std::string("0 of 0 applications would start\n"),
       }) {
    EXPECT_NE(out.find(ConsoleText(line)), std::string::npos) << line << "not in\n" << out;
  }

  result = Run({"-n", launching});
  // One of the three requests would start. 'video slow' has a request row but no such variant in
  // the configuration, and 'audio' has no request row. The dry run gives 3 for these, as a run
  // would.
  EXPECT_EQ(result.exitStatus, 3) << result.out;
  out = result.out;
  for (std::string line : {
           std::string(" The logfile row names the debug file in use, 'zelklog.txt': it would "
                       "stay.\n"),
           std::string(" Would not start 'video slow': Application not found in config file.\n"),
           std::string(" Would not start 'audio': No request row in the to-do file.\n"),
           " Would start 'client' from directory '" + InstallPrefix() +
               "' with these parameters: ' -s 2'.\n",
       }) {
    EXPECT_NE(out.find(ConsoleText(line)), std::string::npos) << line << "not in\n" << out;
  }
  // The summary must be the last thing printed.
  EXPECT_EQ(out.substr(out.size() - ConsoleText("1 of 3 applications would start\n").size()),
            ConsoleText("1 of 3 applications would start\n"));

  EXPECT_EQ(Snapshot(install), installBefore);
  EXPECT_EQ(Snapshot(work), workBefore);
  EXPECT_TRUE(Records("client").empty());
}

// A program that the start would not find, may not execute, or whose working
// directory is gone would not start, and says why as the log would; one
// found on the path would.
TEST_F(DryRun, ApplicationThatTheShellWouldNotStartIsCountedSo) {
  // Tells the systems apart by their path separator, because the case of a file without execute
  // permission differs between them.
  const bool posix = fs::path::preferred_separator == '/';
  fs::path onPath = root / "on-path";
  fs::create_directory(onPath);
  // Puts the folder at the front of the program's search path. The client in it can be found by
  // that path alone, as it is not installed beside zelkrun.
  pathFront = onPath;
  const std::string searched = "zelkdry-searched" + ExeSuffix();
  InstallClient("zelkdry-searched", onPath);
  const std::string missing = "zelkdry-missing" + ExeSuffix();
  // A file that exists but is empty and has no execute permission: it is found and still cannot be
  // started on POSIX.
  const std::string plain = (install / ("plain" + ExeSuffix())).string();
  WriteBytes(plain, "");
  const std::string client = InstallClient("client");
  // Named by its full path in a configfile row, because the default place follows argv0, and in
  // the last case argv0 points to a folder that does not exist.
  const std::string config = (work / "dry.cfg").string();
  WriteConfig({"Definition,a,variant,program", "a,searched," + searched, "a,missing," + missing,
               "a,plain," + plain, "a,client," + client},
              config);
  const std::string argv0 = ZelkrunPath().string();
  // The true executable runs under this false name. Its folder 'gone' is not created, and it is
  // the working directory in which the applications would start.
  const std::string goneArgv0 = (root / "gone" / ("zelkrun" + ExeSuffix())).string();
  struct Case {
    std::string argv0;
    std::string variant;
    std::string program;  // empty: it would start
  };
  const Case cases[] = {
      {argv0, "searched", ""},
      {argv0, "missing", missing},
      // Windows has no execute permission to lack.
      {argv0, "plain", posix ? plain : ""},
      {goneArgv0, "client", client},
  };
  for (const Case& c : cases) {
    std::string todo =
        WriteToDo("configfile," + config + "\nstart\na " + c.variant + "\na," + c.variant + "\n");
    ProcessResult result = RunAs(c.argv0, {"--dry-run", todo}, work);
    std::string summary = c.program.empty() ? "1 of 1" : "0 of 1";
    EXPECT_EQ(result.exitStatus, c.program.empty() ? 0 : 3) << c.variant << "\n" << result.out;
    EXPECT_NE(result.out.find(ConsoleText(summary + " applications would start\n")),
              std::string::npos)
        << c.variant << "\n"
        << result.out;
    // Ends before the reason, whose words come from the system.
    std::string refusal =
        " Would not start 'a " + c.variant + "': Unable to launch '" + c.program + "': ";
    // Compares two truth values: the refusal must be there when the case names a program and
    // absent when it does not.
    EXPECT_EQ(result.out.find(refusal) != std::string::npos, !c.program.empty())
        << c.variant << "\n"
        << result.out;
  }
  // The client on the path is looked for in its own folder and in the install folder, so a start
  // from either would be noticed.
  EXPECT_TRUE(Records("zelkdry-searched", onPath).empty());
  EXPECT_TRUE(Records("zelkdry-searched").empty());
  EXPECT_TRUE(Records("client").empty());
}

// The shell opens a bare name under each extension of PATHEXT (a command
// script as well as a program) and a document through the program associated
// with its extension; the dry run finds what the shell would open.
TEST_F(DryRun, BareNameFollowsPathExtAndADocumentNeedsAnAssociation) {
#ifndef _WIN32
  GTEST_SKIP() << "PATHEXT and file associations are Windows matters";
#else
  // No client.exe is installed in this test, so the bare name 'client' can be found here through
  // the .cmd extension alone.
  WriteBytes(install / "client.cmd", "@echo off\r\n");
  WriteBytes(install / "notes.ini", "[notes]\r\n");
  WriteBytes(install / "data.zelknone", "");
  // 'client.bat' states its extension and no such file exists: the client.cmd beside it must not
  // stand in for it. 'data.zelknone' does exist, but no program is associated with its extension.
  WriteConfig({"Definition,a,variant,program", "a,cmd,client", "a,text,notes.ini",
               "a,none,data.zelknone", "a,bat,client.bat"});
  struct Case {
    std::string variant;
    std::string program;  // empty: it would start
  };
  const Case cases[] = {
      {"cmd", ""},
      {"text", ""},
      {"none", "data.zelknone"},
      {"bat", "client.bat"},
  };
  for (const Case& c : cases) {
    std::string todo = WriteToDo("start\na " + c.variant + "\na," + c.variant + "\n");
    ProcessResult result = Run({"--dry-run", todo});
    EXPECT_EQ(result.exitStatus, c.program.empty() ? 0 : 3) << c.variant << "\n" << result.out;
    std::string refusal =
        " Would not start 'a " + c.variant + "': Unable to launch '" + c.program + "': ";
    EXPECT_EQ(result.out.find(refusal) != std::string::npos, !c.program.empty())
        << c.variant << "\n"
        << result.out;
  }
#endif
}

// A bare name that neither the install folder nor the search path holds is
// looked up in App Paths, the user's registry first, as the shell's start
// looks it up.
TEST_F(DryRun, BareNameRegisteredInAppPathsWouldStart) {
#ifndef _WIN32
  GTEST_SKIP() << "App Paths is a Windows registry key";
#else
  // Neither the install folder nor on the search path, so the registry is the one way to find this
  // client.
  const fs::path elsewhere = root / "registered";
  fs::create_directory(elsewhere);
  const std::string registered = InstallClient("zelkdry-registered", elsewhere);
  const std::wstring key =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\zelkdry-";
  struct Entry {
    std::wstring name;
    std::wstring value;
  };
  // A path may be registered plain or in quotes, and both must be understood. The third entry
  // names a file that does not exist, so being registered is not enough to start.
  const Entry entries[] = {
      {L"registered.exe", fs::path(registered).wstring()},
      {L"quoted.exe", L"\"" + fs::path(registered).wstring() + L"\""},
      {L"gone.exe", (elsewhere / "gone.exe").wstring()},
  };
  for (const Entry& e : entries) {
    const std::wstring& value = e.value;
    // The null name sets the key's default value, where App Paths keeps the program's path. The
    // size of a REG_SZ value is given in bytes and includes the closing null, hence the + 1 and
    // the factor.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, (key + e.name).c_str(), nullptr, REG_SZ,
                              value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  // 'bare' must reach the key 'zelkdry-registered.exe' without naming its extension.
  // 'unregistered' has no key at all.
  WriteConfig({"Definition,a,variant,program", "a,bare,zelkdry-registered",
               "a,exe,zelkdry-registered.exe", "a,quoted,zelkdry-quoted", "a,gone,zelkdry-gone",
               "a,unregistered,zelkdry-unregistered"});
  struct Case {
    std::string variant;
    bool starts;
  };
  const Case cases[] = {
      {"bare", true}, {"exe", true}, {"quoted", true}, {"gone", false}, {"unregistered", false}};
  for (const Case& c : cases) {
    std::string todo = WriteToDo("start\na " + c.variant + "\na," + c.variant + "\n");
    ProcessResult result = Run({"--dry-run", todo});
    EXPECT_EQ(result.exitStatus, c.starts ? 0 : 3) << c.variant << "\n" << result.out;
    EXPECT_EQ(result.out.find(" Would not start 'a " + c.variant + "'") == std::string::npos,
              c.starts)
        << c.variant << "\n"
        << result.out;
  }
  // The keys lie in the registry of the user who runs the tests, so they are taken out again,
  // after the last run that needs them. The EXPECT checks in the loop do not leave the function,
  // so a failed case still gets here.
  for (const Entry& e : entries) RegDeleteKeyW(HKEY_CURRENT_USER, (key + e.name).c_str());
  EXPECT_TRUE(Records("zelkdry-registered", elsewhere).empty());
#endif
}

TEST_F(DryRun, ConfigureBlockLinesAreCheckedAsTheRebuildWould) {
  WriteConfig(kConfig);
  std::string before = ReadBytes(install / "zelkconf.txt");
  struct Case {
    std::string block;
    int status;
    std::string shown;
  };
  // 800 characters are accepted and 801 refused. The line number counts within the block: the long
  // line is the file's third and the block's second. \x03 + 7 is 10, a line feed. A NUL would be
  // stored as 7, which the scrambling allows, so it has a rule of its own; its string is built
  // with a length because the literal would otherwise end there. ' configure' with a blank in
  // front opens no block.
  const Case cases[] = {
      {"configure\nDefinition,video\n" + std::string(800, 'x') + "\nENDconfigure\n", 0,
       " Would store the 2 lines of the configure block in '" + InstallPrefix() +
           "zelkconf.txt'.\n"},
      {"configure\nDefinition,video\n" + std::string(801, 'x') + "\nENDconfigure\n", 1,
       " Line 2 of the configure block cannot be stored: it is longer than 800 characters.\n"},
      // \x03 is a byte that the scrambling turns into a line feed.
      {"configure\nok\nx\x03\nENDconfigure\n", 1,
       " Line 2 of the configure block cannot be stored: a character of it cannot be stored "
       "scrambled.\n"},
      {"configure\nok\n" + std::string("x\0y", 3) + "\nENDconfigure\n", 1,
       " Line 2 of the configure block cannot be stored: it holds a NUL byte, at which the "
       "reading of a stored line ends.\n"},
      {" configure\nDefinition,video\nENDconfigure\n", 0,
       " No configure block: the configuration file would stay as it is.\n"},
  };
  // The configuration must stay as it was in the accepted cases as well as in the refused ones.
  for (const Case& c : cases) {
    ProcessResult result = Run({"--dry-run", WriteToDo(c.block)});
    EXPECT_EQ(result.exitStatus, c.status) << c.shown;
    EXPECT_NE(result.out.find(ConsoleText(c.shown)), std::string::npos) << result.out;
    EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), before) << c.shown;
    EXPECT_FALSE(fs::exists(DebugPath())) << c.shown;
  }
}

// The dry run names the file the rebuild replaces, falling back as it falls
// back, and ends where it would end; the real run then does what was said.
TEST_F(DryRun, NamesTheTargetThatTheRebuildWouldReplace) {
  // The folder 'missing' is not created, so no file can be put there.
  const std::string unreachable = (work / "missing" / "other.cfg").string();
  const std::string block = "configure\nDefinition,video\nENDconfigure\n";
  const std::string fellBack = " '" + unreachable +
                               "' cannot be replaced: the rebuild would use '" + InstallPrefix() +
                               "zelkconf.txt'.\n";
  // Goes to standard error and stops before the system's reason, while the line about falling back
  // belongs to the report on standard output.
  const std::string refusal = "zelkrun: replacing the configuration file: '" + unreachable + "': ";
  // Given and replaceable, given and not, given and not with the default no file either.
  struct Case {
    std::string configFile;
    // A folder in the place of zelkconf.txt cannot be replaced by a file, so the fallback fails
    // too and the run ends with status 1.
    bool defaultIsAFolder;
    int status;
    std::string shown;  // the line the dry run ends with or shows
  };
  const Case cases[] = {
      {(work / "other.cfg").string(), false, 0,
       " Would store the 1 lines of the configure block in '" + (work / "other.cfg").string() +
           "'.\n"},
      {unreachable, false, 0,
       fellBack + " Would store the 1 lines of the configure block in '" + InstallPrefix() +
           "zelkconf.txt'.\n"},
      {unreachable, true, 1, " Cannot open configFile in Reconfig.\n"},
  };
  for (const Case& c : cases) {
    // The real run of the case before may have written either file, and the default may have been
    // a folder. All of it has to go before the next dry run.
    fs::remove_all(install / "zelkconf.txt");
    fs::remove_all(work / "other.cfg");
    if (c.defaultIsAFolder) fs::create_directory(install / "zelkconf.txt");
    std::string todo = WriteToDo("configfile," + c.configFile + "\n" + block);
    // The dry run comes first, since the real one changes the files that both of them look at.
    ProcessResult dry = Run({"--dry-run", todo});
    EXPECT_EQ(dry.exitStatus, c.status) << c.shown << dry.out;
    EXPECT_NE(dry.out.find(ConsoleText(c.shown)), std::string::npos) << dry.out;
    // The refusal is expected exactly in the cases that name the unreachable file.
    EXPECT_EQ(dry.err.find(refusal) != std::string::npos, c.configFile == unreachable) << dry.err;
    EXPECT_FALSE(fs::exists(work / "other.cfg")) << c.shown;
    EXPECT_EQ(fs::is_directory(install / "zelkconf.txt"), c.defaultIsAFolder) << c.shown;

    ProcessResult real = Run({todo});
    EXPECT_EQ(real.exitStatus, c.status) << c.shown << real.out;
    // Both runs meet the same obstacles, so their standard error must agree to the letter, the
    // system's reason included.
    EXPECT_EQ(real.err, dry.err) << c.shown;
    bool toGiven = c.configFile != unreachable;
    EXPECT_EQ(fs::is_regular_file(work / "other.cfg"), toGiven) << c.shown;
    // The default file appears in the second case alone. The first writes to the file it was
    // given, and the third finds a folder in the way.
    EXPECT_EQ(fs::is_regular_file(install / "zelkconf.txt"), !toGiven && c.status == 0) << c.shown;
  }
}

// Where the run's start makes the default log and the dry run's does not,
// the dry run still answers as the run does: the same status and the same
// lines on standard error, with the log the run would have made counted as
// standing there.
TEST_F(DryRun, GivesTheStatusAndTheReasonsOfTheRun) {
  // The link is made while the log it points to does not exist yet. That is the point of its case:
  // the dry run has to know that a run would have created the log.
  const std::string link = (work / "to-the-log.txt").string();
  std::error_code noLink;
  // Keeps the error instead of throwing, so the loop can skip the case where links cannot be made.
  fs::create_symlink(DebugPath(), link, noLink);
  struct Case {
    std::string what;
    std::string toDo;
    int status;
    std::string err;  // what standard error holds, in both
    bool needsLink = false;
  };
  // A name of blanks comes out empty and cannot be opened. The link leads to the log already in
  // use, so nothing fails. The log taken as the configuration can be read in a real run but has no
  // Definition row, and the dry run must give that reason, not a missing file.
  const Case cases[] = {
      {"a name of blanks", "logfile, \n", 3,
       "zelkrun: opening the log file: '': No such file or directory\n"},
      {"a link to the default log on a first run", "logfile," + link + "\n", 0, "", true},
      {"the default log as the configuration",
       "configfile," + DebugPath() + "\nstart\nvideo\nvideo,default\n", 3,
       "zelkrun: starting 'video' (variant 'default'): '" + DebugPath() +
           "': No Definition row of the kind 'video'\n"},
  };
  for (const Case& c : cases) {
    // Wine and an unprivileged Windows account make no symbolic links.
    if (c.needsLink && noLink) continue;
    SCOPED_TRACE(c.what);
    std::string todo = WriteToDo(c.toDo);
    // The real run of the case before created the log. Without it, each dry run meets the state of
    // a first run.
    fs::remove(DebugPath());
    ProcessResult dry = Run({"--dry-run", todo});
    // Checked between the two runs, as the real one creates the file.
    EXPECT_FALSE(fs::exists(DebugPath()));
    ProcessResult real = Run({todo});
    EXPECT_EQ(dry.exitStatus, c.status) << dry.out;
    EXPECT_EQ(real.exitStatus, c.status) << real.out;
    EXPECT_EQ(dry.err, ConsoleText(c.err));
    EXPECT_EQ(real.err, ConsoleText(c.err));
  }
}

TEST_F(DryRun, EndsWhereARunWouldEnd) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The first to-do file does not exist. The second has a start row, but this test writes no
  // configuration, so opening it fails. Both end the run with status 1, unlike a single
  // application that would not start, which gives 3.
  const Case cases[] = {
      {{"-n", (work / "missing.txt").string()}, " Cannot open file in Open2DoFile.\n"},
      {{"-n", WriteToDo("start\nvideo\n")}, " Cannot open configFile in OpenConfigFile.\n"},
  };
  for (const Case& c : cases) {
    ProcessResult result = Run(c.args);
    EXPECT_EQ(result.exitStatus, 1) << c.message;
    std::string tail = ConsoleText(c.message);
    // Guards the subtraction below: with an output shorter than tail the unsigned difference would
    // wrap and substr would throw.
    ASSERT_GE(result.out.size(), tail.size()) << c.message;
    // The message must be the last thing printed, with no summary of applications after it.
    EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail) << result.out;
    EXPECT_FALSE(fs::exists(DebugPath())) << c.message;
  }
}

}  // namespace
