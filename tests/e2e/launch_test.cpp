// Starting the requested applications, seen from outside: what each started
// test client recorded (its arguments and working directory) and the log.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "e2e_fixture.h"

namespace {

using Args = std::vector<std::string>;

// The helpers build the expected log piece by piece, and most tests compare the whole log with the
// joined pieces. A line too many, a line missing or a changed order therefore fails, not just a
// wrong launch.
class Launching : public ZelkrunTest {
 protected:
  // parameters goes between the quotes untouched, with the blank that usually leads it: " -s 2" is
  // logged as ' -s 2'. An application without parameters shows as ''.
  static std::string LaunchLine(const std::string& app, const std::string& directory,
                                const std::string& parameters) {
    return Crlf("\n I am going to launch: '" + app + "' from directory '" + directory +
                "' with these parameters: '" + parameters + "'.\n\n");
  }

  // The log lines of one application-list field whose Launch writes lines.
  static std::string LaunchBlock(const std::string& field, const std::string& lines) {
    // lines must have been through Crlf already; only the frame around it is converted here.
    return Crlf("\n We want to start '" + field + "'.\n\n Inside Launch.\n") + lines +
           Crlf(" Outside Launch.\n");
  }

  // field is the text of the application list, such as "video fast", while app is the program as
  // the configuration spells it. The directory is the install prefix, so runs under another
  // argv[0] call LaunchLine themselves.
  std::string Launched(const std::string& field, const std::string& app,
                       const std::string& parameters) const {
    return LaunchBlock(field, LaunchLine(app, InstallPrefix(), parameters));
  }

  std::string DefaultConfigPath() const { return InstallPrefix() + "zelkconf.txt"; }

  // Checks the one record of client name in dir: its arguments and that it
  // ran in dir.
  void ExpectStarted(const std::string& name, const Args& args, fs::path dir = {}) {
    // A default argument cannot name a member of the object, so an empty path stands for the
    // install folder.
    if (dir.empty()) dir = install;
    // zelkrun ends without waiting for the client, so the record may appear only after Run has
    // returned.
    std::vector<ClientRecord> records = WaitForRecords(name, 1, dir);
    // A failed ASSERT leaves this helper only, not the test that called it. It also guards the
    // index below.
    ASSERT_EQ(records.size(), 1u) << name;
    EXPECT_EQ(records[0].args, args) << name;
    // Compares the folders themselves, not their spelling, so a symbolic link on the way to the
    // test folder does no harm.
    EXPECT_TRUE(fs::equivalent(records[0].cwd, dir)) << name << " ran in " << records[0].cwd;
  }

  // The names in dir that begin with prefix.
  static Args FilesNamed(const fs::path& dir, const std::string& prefix) {
    Args names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
  }
};

// Takes the first word of the field: for "video fast" without a request row the message names
// video.
std::string NoRequestRow(const std::string& kind) {
  return Crlf("\n I couldn't start application '" + kind +
              "'. No request row in the to-do file.\n\n");
}

// What the configuration lacks: the kind, or the variant of a kind it has.
std::string NotFound(const std::string& variant) {
  return Crlf("\n I couldn't start application '" + variant +
              "'. Application not found in config file.\n\n");
}

// Enough time for a client that was wrongly started to leave its record.
void GiveAWrongStartTime() {
  // A wait that is too short cannot fail a correct run; it could only let a late wrong start go
  // unseen.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

// Stands once in the log, before the blocks of the fields, and still has to go through Crlf.
const char* const kApplicationsLine = "\n We want to start some applications:\n";

// The same two values go through two kinds of switches, and the expected strings show how each
// kind joins its value.
TEST_F(Launching, WorkedExampleStartsBothVariantsWithTheirArguments) {
  std::string video = InstallClient("video");
  std::string video2 = InstallClient("video2");
  // The switches stand in the columns named size and rate. For default, size 2 and rate 30 give "
  // -s 2 -r 30". For fast, the switch ending in = takes its value without a blank and -- adds no
  // text of its own, which gives "--size=2 30".
  WriteConfig({"Definition,video,variant,program,size,rate", "video,default," + video + ",-s,-r",
               "video,fast," + video2 + ",--size=,--"});
  // DelSpace is in the request of the fast variant only, and only that parameter string begins
  // without a blank.
  ProcessResult result =
      Run({WriteToDo("# weekly meeting: two video clients\n"
                     "start\n"
                     "video, video fast\n"
                     "video,default,size 2,rate 30\n"
                     "video,fast,DelSpace,size 2,rate 30\n"
                     "version\n")});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  ExpectStarted("video", {"-s", "2", "-r", "30"});
  ExpectStarted("video2", {"--size=2", "30"});
  EXPECT_EQ(Log(), LogHead(DebugPath()) + ToDoReadLines() + ConfigReadLines(DefaultConfigPath()) +
                       Crlf(kApplicationsLine) + Launched("video", video, " -s 2 -r 30") +
                       Launched("video fast", video2, "--size=2 30") +
                       Crlf("\n We want to see the Version of the Zelkrun application:\n"
                            " Zelkrun. Version 2.1\n\n") +
                       EndLines());
}

// The second list replaces the first rather than adding to it, although both start rows read the
// configuration.
TEST_F(Launching, TwoStartRowsReadTheConfigurationTwiceAndOnlyTheLastListIsLaunched) {
  std::string video = InstallClient("video");
  std::string video2 = InstallClient("video2");
  WriteConfig({"Definition,video,variant,program,size", "video,default," + video + ",-s",
               "video,fast," + video2 + ",-s"});
  ProcessResult result =
      Run({WriteToDo("start\nvideo\nstart\nvideo fast\n"
                     "video,default,size 1\nvideo,fast,size 2\n")});
  EXPECT_EQ(result.exitStatus, 0);
  ExpectStarted("video2", {"-s", "2"});
  // Two readings but a single line announcing applications: launching comes once, after the rows
  // have been worked through.
  EXPECT_EQ(Log(), LogHead(DebugPath()) + ToDoReadLines() + ConfigReadLines(DefaultConfigPath()) +
                       ConfigReadLines(DefaultConfigPath()) + Crlf(kApplicationsLine) +
                       Launched("video fast", video2, " -s 2") + EndLines());
  // Checked once the record of video2 is there and the log has matched, which already rules out a
  // logged launch of video.
  EXPECT_TRUE(Records("video").empty());
}

TEST_F(Launching, ConfigFileRowAboveTheStartRowDecidesWhatItReads) {
  // The default configuration defines the same application with another client, so a reading of
  // the wrong file would start video instead of failing quietly.
  WriteConfig(
      {"Definition,video,variant,program,size", "video,default," + InstallClient("video") + ",-s"});
  std::string other = InstallClient("video2");
  std::string otherConfig = (work / "other.cfg").string();
  WriteConfig({"Definition,video,variant,program,size", "video,default," + other + ",--size="},
              otherConfig);

  ProcessResult result =
      Run({WriteToDo("configfile," + otherConfig + "\nstart\nvideo\nvideo,default,size 3\n")});
  EXPECT_EQ(result.exitStatus, 0);
  // Both the client and the switch come from the named file: -s of the default configuration would
  // have given two arguments.
  ExpectStarted("video2", {"--size=3"});
  EXPECT_EQ(Log(), LogHead(DebugPath()) + ToDoReadLines() +
                       Crlf("\n Config File = '" + otherConfig + "'\n\n") +
                       ConfigReadLines(otherConfig) + Crlf(kApplicationsLine) +
                       Launched("video", other, " --size=3") + EndLines());
  EXPECT_TRUE(Records("video").empty());
}

// The start row reads its configuration at once, while the launch waits for the rows below it. The
// later configfile row is therefore logged between the two and changes nothing for this launch.
TEST_F(Launching, ConfigFileRowBelowTheStartRowLeavesItsReadingAlone) {
  std::string video = InstallClient("video");
  WriteConfig({"Definition,video,variant,program,size", "video,default," + video + ",-s"});
  std::string otherConfig = (work / "other.cfg").string();
  WriteConfig(
      {"Definition,video,variant,program,size", "video,default," + InstallClient("video2") + ",-s"},
      otherConfig);

  // The configfile row stands between the application list and its request row, and the request
  // below it is still found.
  ProcessResult result =
      Run({WriteToDo("start\nvideo\nconfigfile," + otherConfig + "\nvideo,default,size 3\n")});
  EXPECT_EQ(result.exitStatus, 0);
  ExpectStarted("video", {"-s", "3"});
  EXPECT_EQ(Log(), LogHead(DebugPath()) + ToDoReadLines() + ConfigReadLines(DefaultConfigPath()) +
                       Crlf("\n Config File = '" + otherConfig + "'\n\n") +
                       Crlf(kApplicationsLine) + Launched("video", video, " -s 3") + EndLines());
  EXPECT_TRUE(Records("video2").empty());
}

TEST_F(Launching, MissingConfigurationFileStartsNothing) {
  // The default configuration would start the client; the named one is missing.
  WriteConfig({"Definition,video,variant,program", "video,default," + InstallClient("video")});
  std::string missing = (work / "missing.cfg").string();
  ProcessResult result =
      Run({WriteToDo("configfile," + missing + "\nstart\nvideo\nvideo,default\n")});
  // A named configuration that cannot be opened ends the run with status 1. There is no falling
  // back to the default one, and the log stops at the failure without closing lines.
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, ConsoleText(" Cannot open configFile in OpenConfigFile.\n"));
  EXPECT_EQ(Log(), LogHead(DebugPath()) + ToDoReadLines() +
                       Crlf("\n Config File = '" + missing +
                            "'\n\n"
                            " Inside OpenConfigFile.\n"
                            "\n Using config file path: '" +
                            missing +
                            "'.\n\n"
                            "\n Unable to open configFile = '" +
                            missing + "' in OpenConfigFile.\n"));
  // The run has ended, but a client it had started might not have written its record yet.
  GiveAWrongStartTime();
  EXPECT_TRUE(Records("video").empty());
}

TEST_F(Launching, RequestsThatCannotBeStartedSayWhyAndTheRunGoesOn) {
  std::string video = InstallClient("video");
  WriteConfig({"Definition,video,variant,program,size", "video,default," + video + ",-s",
               "Definition,audio,variant,program"});  // no row below: no default
  const std::string todo = WriteToDo(
      "start\n"
      "ghost, video nosuch, audio,   ,video fast, Video, video\n"
      "video,default,size 4\n"
      "video,nosuch\n"
      "audio,default\n"
      "Video,default\n");
  ProcessResult result = Run({todo});
  // Requests not done: status 3, and one line each naming the file at fault.
  EXPECT_EQ(result.exitStatus, 3);
  const std::string config = DefaultConfigPath();
  EXPECT_EQ(result.err, ConsoleText("zelkrun: starting 'ghost': '" + todo +
                                    "': No request row in the to-do file\n"
                                    "zelkrun: starting 'video' (variant 'nosuch'): '" +
                                    config +
                                    "': No application row of the variant 'nosuch'\n"
                                    "zelkrun: starting 'audio' (variant 'default'): '" +
                                    config +
                                    "': No application row of the variant 'default'\n"
                                    "zelkrun: starting '': '" +
                                    todo +
                                    "': No request row in the to-do file\n"
                                    "zelkrun: starting 'video' (variant 'fast'): '" +
                                    todo +
                                    "': No request row in the to-do file\n"
                                    "zelkrun: starting 'Video' (variant 'default'): '" +
                                    config + "': No Definition row of the kind 'Video'\n"));
  ExpectStarted("video", {"-s", "4"});
  EXPECT_EQ(Log(), LogHead(DebugPath()) + ToDoReadLines() + ConfigReadLines(DefaultConfigPath()) +
                       Crlf(kApplicationsLine) + LaunchBlock("ghost", NoRequestRow("ghost")) +
                       LaunchBlock("video nosuch", NotFound("nosuch")) +
                       LaunchBlock("audio", NotFound("default")) +
                       LaunchBlock("", NoRequestRow("")) +
                       LaunchBlock("video fast", NoRequestRow("video")) +
                       LaunchBlock("Video", NotFound("Video")) +
                       Launched("video", video, " -s 4") + EndLines());
}

// The log names the kind that the configuration does not define, not the
// variant the request row asks for.
TEST_F(Launching, KindTheConfigurationLacksIsNamedInTheLog) {
  WriteConfig({"Definition,video,variant,program", "video,default,client"});
  const std::string todo = WriteToDo("start\nwhiteboard, whiteboard big\n"
                                     "whiteboard,default\nwhiteboard,big\n");
  ProcessResult result = Run({todo});
  EXPECT_EQ(result.exitStatus, 3);
  const std::string config = DefaultConfigPath();
  EXPECT_EQ(result.err, ConsoleText("zelkrun: starting 'whiteboard' (variant 'default'): '" +
                                    config + "': No Definition row of the kind 'whiteboard'\n"
                                    "zelkrun: starting 'whiteboard' (variant 'big'): '" + config +
                                    "': No Definition row of the kind 'whiteboard'\n"));
  EXPECT_EQ(Log(), LogHead(DebugPath()) + ToDoReadLines() + ConfigReadLines(config) +
                       Crlf(kApplicationsLine) +
                       LaunchBlock("whiteboard", NotFound("whiteboard")) +
                       LaunchBlock("whiteboard big", NotFound("whiteboard")) + EndLines());
}

TEST_F(Launching, ProgramThatCannotBeStartedIsLoggedAndTheRunGoesOn) {
  std::string video = InstallClient("video");
  std::string missing = (install / ("missing" + ExeSuffix())).string();
  // No program at all: a shell would run it as a script.
  std::string script = (install / ("script" + ExeSuffix())).string();
  WriteBytes(script, "touch pwned\n");
  fs::permissions(script, fs::perms::owner_exec | fs::perms::group_exec, fs::perm_options::add);
  WriteConfig({"Definition,video,variant,program,size", "video,default," + missing + ",-s",
               "video,script," + script + ",-s", "video,fast," + video + ",-s"});
  ProcessResult result =
      Run({WriteToDo("start\nvideo, video script, video fast\n"
                     "video,default,size 1\nvideo,script,size 2\nvideo,fast,size 3\n")});
  EXPECT_EQ(result.exitStatus, 3);
  ExpectStarted("video", {"-s", "3"});

  // The reasons are the platform's words, each quoted with one period.
  const std::string log = Log();
  std::string expected = LogHead(DebugPath()) + ToDoReadLines() +
                         ConfigReadLines(DefaultConfigPath()) + Crlf(kApplicationsLine);
  const std::pair<std::string, std::string> failures[] = {{"video", missing},
                                                          {"video script", script}};
  for (const auto& [field, app] : failures) {
    std::string lead = Crlf("\n Unable to launch '" + app + "': ");
    std::size_t start = log.find(lead);
    ASSERT_NE(start, std::string::npos) << app;
    start += lead.size();
    std::string reason =
        log.substr(start, log.find(Crlf(".\n\n Outside Launch.\n"), start) - start);
    ASSERT_FALSE(reason.empty()) << app;
    EXPECT_EQ(reason.find_first_of("\r\n"), std::string::npos) << reason;
    EXPECT_TRUE(reason.back() != '.' && reason.back() != ' ') << reason;
    // Standard error names the program with the same reason.
    const std::string variant = app == missing ? "default" : "script";
    EXPECT_NE(result.err.find(ConsoleText("zelkrun: starting 'video' (variant '" + variant +
                                          "'): '" + app + "': " + reason + "\n")),
              std::string::npos)
        << result.err;
    std::string parameters = app == missing ? " -s 1" : " -s 2";
    expected +=
        LaunchBlock(field, LaunchLine(app, InstallPrefix(), parameters) +
                               Crlf("\n Unable to launch '" + app + "': " + reason + ".\n\n"));
  }
  EXPECT_EQ(log, expected + Launched("video fast", video, " -s 3") + EndLines());
  EXPECT_TRUE(FilesNamed(install, "pwned").empty());
  EXPECT_TRUE(FilesNamed(work, "pwned").empty());
}

TEST_F(Launching, ShellMetacharactersReachTheProgramLiterally) {
  // Value words hold no blank and no comma; ${IFS} stands in for the blank.
  // Each value gets a name of its own: a, b, c, ...
  const Args values = {"$(touch${IFS}pwned1)",
                       ";touch${IFS}pwned2",
                       "|touch${IFS}pwned3",
                       "&&touch${IFS}pwned4",
                       ">pwned5",
                       "`touch${IFS}pwned6`",
                       "&type>pwned7",
                       "%PATH%'$HOME'"};
  std::string definition = "Definition,video,variant,program";
  std::string application = "video,default," + InstallClient("video");
  std::string request = "video,default";
  Args expected;
  // Keeps the three rows in step, one column a round. The first round adds ",a" to the definition,
  // ",-a" to the application and ",a $(touch${IFS}pwned1)" to the request, and expects the
  // arguments -a and $(touch${IFS}pwned1), unexpanded.
  for (std::size_t i = 0; i < values.size(); ++i) {
    // One letter a value, which is enough for 26 of them.
    std::string name(1, static_cast<char>('a' + i));
    definition += "," + name;
    application += ",-" + name;
    request += "," + name + " " + values[i];
    expected.insert(expected.end(), {"-" + name, values[i]});
  }
  WriteConfig({definition, application});
  ProcessResult result = Run({WriteToDo("start\nvideo\n" + request + "\n")});
  EXPECT_EQ(result.exitStatus, 0);
  ExpectStarted("video", expected);
  GiveAWrongStartTime();
  // Compared with an empty list instead of asking whether it is empty, so a failure prints the
  // names of the files that appeared.
  EXPECT_EQ(FilesNamed(install, "pwned"), Args{});
  EXPECT_EQ(FilesNamed(work, "pwned"), Args{});
  EXPECT_EQ(FilesNamed(root, "pwned"), Args{});
}

// A batch program is run by the command interpreter, which would obey an
// "&", a redirection or a tab in a value as part of its command line: such a
// value never reaches it, while a plain one does. On POSIX no shell stands
// between: a program named app.bat gets the value as one argument.
TEST_F(Launching, BatchProgramIsNeverHandedAValueItsInterpreterWouldObey) {
#ifdef _WIN32
  WriteBytes(install / "app.bat", "@echo off\r\n>>app.args echo(%*\r\n");
#else
  fs::copy_file(InstallClient("app"), install / "app.bat");
#endif
  WriteConfig({"Definition,app,variant,program,name", "app,default,app.bat,--name="});
  const std::string injected = "x&echo\tINJECTED>pwned.txt";
  const std::string todo = WriteToDo("start\napp\napp,default,name " + injected + "\n");
#ifdef _WIN32
  const std::string err =
      ConsoleText("zelkrun: starting 'app' (variant 'default'): 'app.bat': a batch program is "
                  "not handed the character '&', which its command interpreter would obey "
                  "(line 3 of the to-do file)\n");
  for (bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "run");
    ProcessResult result = Run(dryRun ? Args{"-n", todo} : Args{todo});
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.err, err);
  }
  EXPECT_NE(Log().find(Crlf("\n Unable to launch 'app.bat': a batch program is not handed the "
                            "character '&', which its command interpreter would obey.\n\n")),
            std::string::npos)
      << Log();
  GiveAWrongStartTime();
  for (const fs::path& dir : {install, work, root}) {
    EXPECT_EQ(FilesNamed(dir, "pwned"), Args{}) << dir;
    EXPECT_EQ(FilesNamed(dir, "app.args"), Args{}) << dir;
  }
  // A plain value still reaches it.
  ProcessResult plain = Run({WriteToDo("start\napp\napp,default,name alice\n")});
  EXPECT_EQ(plain.exitStatus, 0);
  EXPECT_EQ(plain.err, "");
  std::string args;
  for (int attempt = 0; attempt < 1000 && args.empty(); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (fs::exists(install / "app.args")) args = ReadBytes(install / "app.args");
  }
  EXPECT_NE(args.find("--name=alice"), std::string::npos) << args;
#else
  ProcessResult result = Run({todo});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  // Split by the Windows rules, where a tab parts arguments as a blank does.
  ExpectStarted("app", {"--name=x&echo", "INJECTED>pwned.txt"});
  GiveAWrongStartTime();
  EXPECT_EQ(FilesNamed(install, "pwned"), Args{});
  EXPECT_EQ(FilesNamed(work, "pwned"), Args{});
#endif
}

TEST_F(Launching, RelativeProgramPathIsTakenFromTheInstallDirectory) {
  InstallClient("video");
  // zelkrun runs from the work folder, which holds no client.
  const std::string relative = (fs::path(".") / ("video" + ExeSuffix())).string();
  WriteConfig({"Definition,video,variant,program", "video,default," + relative});
  std::string todo = WriteToDo("start\nvideo\nvideo,default\n");
  struct Case {
    std::string argv0;
    std::string zelkpath;
  };
  // The second argv[0] is itself relative to the work folder. Joining an empty name at the end of
  // the path adds the separator that the logged directory ends with.
  const Case cases[] = {
      {ZelkrunPath().string(), InstallPrefix()},
      {(fs::path("..") / "install" / "zelkrun").string(),
       (fs::path("..") / "install" / "").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv0);
    // ExpectStarted wants exactly one record, so the one of the case before has to go. The names
    // are collected first, which keeps the removals out of a running directory iteration.
    for (const auto& old : FilesNamed(install, "video.")) {
      // The prefix "video." also matches the client itself where programs have a suffix such as
      // .exe, so only records are removed.
      if (fs::path(old).extension() == ".record") fs::remove(install / old);
    }
    ProcessResult result = RunAs(c.argv0, {todo}, work);
    EXPECT_EQ(result.exitStatus, 0);
    ExpectStarted("video", {});
    // The log shows the program as the configuration spells it and the directory as argv[0] gives
    // it; neither is turned into an absolute path.
    EXPECT_NE(Log().find(LaunchLine(relative, c.zelkpath, "")), std::string::npos) << Log();
  }
}

// With an empty install directory the current one stands in for it: as the
// working directory, and as the first place a bare program name is looked for.
TEST_F(Launching, EmptyInstallDirectoryStartsTheProgramInTheCurrentDirectory) {
  struct Case {
    const char* client;
    bool bareName;
  };
  // The first client stays in the install folder and is named by its full path, the second lies in
  // the current folder and is named without one.
  for (const Case& c : {Case{"video", false}, Case{"zelkbare-current", true}}) {
    SCOPED_TRACE(c.client);
    const std::string path = InstallClient(c.client, c.bareName ? work : fs::path{});
    const std::string program = c.bareName ? c.client + ExeSuffix() : path;
    WriteConfig({"Definition,video,variant,program,size", "video,default," + program + ",-s"},
                work / "zelkconf.txt");
    // An argv[0] without a folder leaves the install prefix empty, so the configuration and the
    // log are plain names in the work folder.
    ProcessResult result =
        RunAs("zelkrun", {WriteToDo("start\nvideo\nvideo,default,size 5\n")}, work);
    EXPECT_EQ(result.exitStatus, 0);
    // The record is expected in the work folder in both cases, also for the client that lies in
    // the install folder, because that is where it must run.
    ExpectStarted(c.client, {"-s", "5"}, work);
    // The directory in the launch line is the empty text itself, not the current folder that
    // stands in for it.
    EXPECT_EQ(ReadBytes(work / "zelklog.txt"),
              LogHead("zelklog.txt") + ToDoReadLines() + ConfigReadLines("zelkconf.txt") +
                  Crlf(kApplicationsLine) + LaunchBlock("video", LaunchLine(program, "", " -s 5")) +
                  EndLines());
  }
}

TEST_F(Launching, ProgramIsStartedWithTheLogOff) {
  fs::create_directory(install / "zelklog.txt");  // the log cannot be opened
  WriteConfig(
      {"Definition,video,variant,program,size", "video,default," + InstallClient("video") + ",-s"});
  ProcessResult result = Run({WriteToDo("start\nvideo\nvideo,default,size 6\n")});
  // Started, in a run without its log: a request not done.
  EXPECT_EQ(result.exitStatus, 3);
  ExpectStarted("video", {"-s", "6"});
}

// The client leaves a record when it starts and a .done file when it ends. A record without a
// .done file after Run has returned shows that zelkrun did not stay for it.
TEST_F(Launching, LauncherDoesNotWaitForTheApplication) {
  WriteConfig({"Definition,slow,variant,program", "slow,default," + InstallClient("sleeper")});
  ProcessResult result = Run({WriteToDo("start\nslow\nslow,default\n")});
  EXPECT_EQ(result.exitStatus, 0);
  ASSERT_EQ(WaitForRecords("sleeper", 1).size(), 1u);
  auto doneMarkers = [this] {
    Args done;
    for (const std::string& name : FilesNamed(install, "sleeper.")) {
      if (fs::path(name).extension() == ".done") done.push_back(name);
    }
    return done;
  };
  // The client stays up for three seconds after its record; zelkrun had
  // ended before it did.
  EXPECT_TRUE(doneMarkers().empty());
  // Up to 500 waits of 20 ms, ten seconds in all, against the three the client needs. Seeing it
  // end also means that a passing test leaves no client running.
  for (int attempt = 0; attempt < 500 && doneMarkers().empty(); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(doneMarkers().size(), 1u) << "the client should have ended by itself";
}

TEST_F(Launching, ApplicationGetsASessionOfItsOwnAndNoDescriptorOfTheLauncher) {
  WriteConfig({"Definition,video,variant,program", "video,default," + InstallClient("video")});
  ProcessResult result = Run({WriteToDo("start\nvideo\nvideo,default\n")});
  EXPECT_EQ(result.exitStatus, 0);
  std::vector<ClientRecord> started = WaitForRecords("video", 1);
  // Must hold before the record is indexed below.
  ASSERT_EQ(started.size(), 1u);
  // The debug log, the to-do file and the configuration were open while the
  // client started; only the standard streams may reach it.
#ifdef _WIN32
  EXPECT_EQ(started[0].files, std::vector<std::string>{});
#else
  // A session of its own takes the client off the terminal of the launcher, so an interrupt typed
  // there does not reach it.
  EXPECT_TRUE(started[0].ownSession);
  // An exact list: a descriptor too many is a leak, and one too few would let the next file the
  // client opens take the place of a standard stream.
  EXPECT_EQ(started[0].fds, (std::vector<int>{0, 1, 2}));
#endif
}

// A program named without a folder is looked for in the install folder, the
// working directory it gets, before the search path; one that is not there
// is found on the search path.
TEST_F(Launching, BareProgramNameIsFoundInTheInstallFolderFirstThenOnThePath) {
  fs::path onPath = root / "on-path";
  fs::create_directory(onPath);
  // Puts the folder on the search path of the run, which the client that lies only there depends
  // on.
  pathFront = onPath;
  const std::string installed = "zelkbare-installed" + ExeSuffix();
  const std::string searched = "zelkbare-searched" + ExeSuffix();
  const std::string both = "zelkbare-both" + ExeSuffix();
  InstallClient("zelkbare-installed");
  InstallClient("zelkbare-searched", onPath);
  InstallClient("zelkbare-both");
  // The copy on the path is no program: taking it would be a failed start.
  WriteBytes(onPath / both, "no program\n");
  // Made executable so that a search of the path would settle on it; without that, the search
  // could pass it over and hide a wrong order.
  fs::permissions(onPath / both, fs::perms::owner_exec, fs::perm_options::add);
  // Three applications for the three places: the install folder only, the path only, and both.
  // Their sizes 1, 2 and 3 tell the launches apart.
  WriteConfig({"Definition,a,variant,program,size", "a,default," + installed + ",-s",
               "Definition,b,variant,program,size", "b,default," + searched + ",-s",
               "Definition,c,variant,program,size", "c,default," + both + ",-s"});
  ProcessResult result =
      Run({WriteToDo("start\na, b, c\n"
                     "a,default,size 1\nb,default,size 2\nc,default,size 3\n")});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  ExpectStarted("zelkbare-installed", {"-s", "1"});
  // The program lies in the folder on the path, yet its record is expected in the install folder:
  // where a program is found does not change where it runs.
  ExpectStarted("zelkbare-searched", {"-s", "2"});
  ExpectStarted("zelkbare-both", {"-s", "3"});
  EXPECT_EQ(Log(), LogHead(DebugPath()) + ToDoReadLines() + ConfigReadLines(DefaultConfigPath()) +
                       Crlf(kApplicationsLine) + Launched("a", installed, " -s 1") +
                       Launched("b", searched, " -s 2") + Launched("c", both, " -s 3") +
                       EndLines());
}

// A bare name that stands only in the folder the caller runs zelkrun in is
// found nowhere: that folder is neither the install folder nor on the search
// path, and whoever may leave a file there does not choose the program. The
// run, the dry run and --check-config say the same.
TEST_F(Launching, BareNameInTheCallersFolderOnlyIsNotFound) {
  InstallClient("planted", work);
  WriteConfig({"Definition,p,variant,program,s", "p,default,planted,-s"});
  const std::string todo = WriteToDo("start\np\np,default,s 1\n");
  const std::string err = ConsoleText("zelkrun: starting 'p' (variant 'default'): 'planted': ");
  for (bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "run");
    ProcessResult result = Run(dryRun ? Args{"-n", todo} : Args{todo});
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.err.substr(0, err.size()), err) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
  EXPECT_NE(Log().find(Crlf("\n Unable to launch 'planted': ")), std::string::npos) << Log();
  ProcessResult check = Run({"--check-config"});
  EXPECT_EQ(check.exitStatus, 1);
  EXPECT_NE(check.out.find("'planted'"), std::string::npos) << check.out;
  GiveAWrongStartTime();
  EXPECT_TRUE(Records("planted", work).empty());
  EXPECT_TRUE(Records("planted").empty());
}

// A file of the name in the install folder that fails to start (its "#!"
// interpreter is missing, which reports a missing file) is the one that
// fails: another program of that name on the path is never started instead.
TEST_F(Launching, BareNameInTheInstallFolderThatCannotStartIsNotTakenFromThePath) {
  fs::path onPath = root / "on-path";
  fs::create_directory(onPath);
  pathFront = onPath;
  const std::string broken = "zelkbare-broken" + ExeSuffix();
  InstallClient("zelkbare-broken", onPath);
  WriteBytes(install / broken, "#!/no/such/interpreter\n");
  fs::permissions(install / broken, fs::perms::owner_exec, fs::perm_options::add);
  WriteConfig({"Definition,a,variant,program,size", "a,default," + broken + ",-s"});
  ProcessResult result = Run({WriteToDo("start\na\na,default,size 1\n")});
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_NE(Log().find(Crlf("\n Unable to launch '" + broken + "': ")), std::string::npos) << Log();
  // Enough time for a wrong start to leave its record.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(Records("zelkbare-broken").empty());
  EXPECT_TRUE(Records("zelkbare-broken", onPath).empty());
}

// An argv[0] whose folder is gone: no program may be started in some other
// directory instead. The log, which would live in that folder, is off.
TEST_F(Launching, InstallDirectoryThatIsGoneStartsNothing) {
  const std::string video = InstallClient("video");
  const std::string config = (work / "video.cfg").string();
  WriteConfig({"Definition,video,variant,program", "video,default," + video}, config);
  const std::string argv0 = (root / "gone" / ("zelkrun" + ExeSuffix())).string();
  const std::string zelkpath = (root / "gone" / "").string();
  ProcessResult result =
      RunAs(argv0, {WriteToDo("configfile," + config + "\nstart\nvideo\nvideo,default\n")}, work);
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.out,
            ConsoleText(" Cannot open default debug file '" + zelkpath +
                        "zelklog.txt' for writting.\n argv[0] = '" + argv0 + "'.\n ZELKPATH = '" +
                        zelkpath + "'.\n DEBUGFILE = 'zelklog.txt'.\n"));
  // The working directory is the file at fault for the start, with the
  // platform's words for why.
  const std::string err = ConsoleText(
      "zelkrun: opening the debug log: '" + zelkpath + "zelklog.txt': " + std::strerror(ENOENT) +
      "\nzelkrun: starting 'video' (variant 'default'): '" + zelkpath + "': ");
  EXPECT_EQ(result.err.substr(0, err.size()), err) << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
  GiveAWrongStartTime();
  EXPECT_TRUE(Records("video").empty());
  EXPECT_TRUE(Records("video", work).empty());
  EXPECT_TRUE(Records("video", root).empty());
  EXPECT_FALSE(fs::exists(root / "gone"));
}

}  // namespace
