// What a run tells its caller, seen from outside: the exit status and the
// lines on standard error for every request it did not do, and the same from
// a dry run of the same files.
#include <cerrno>
#include <cstring>

#include "e2e_fixture.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using RunOutcome = ZelkrunTest;

// Each request that is not done, alone and together with one that is: the
// run goes on and ends with status 3, its dry run says so with the same
// status and the same lines on standard error.
TEST_F(RunOutcome, EveryRequestNotDoneGivesStatusThreeInTheRunAndItsDryRun) {
  const std::string client = InstallClient("client");
  const std::string missing = (install / ("missing" + ExeSuffix())).string();
  WriteConfig(
      {"Definition,video,variant,program", "video,default," + client, "video,fast," + missing});
  const std::string noSuch = std::strerror(ENOENT);
  struct Case {
    std::string what;
    std::string todo;
    std::string err;    // the whole of standard error, or its start up to the platform's reason
    std::string shown;  // the start of the dry run's line for it
  };
  const std::string todoPath = (work / "todo.txt").string();
  const Case cases[] = {
      // The reason is the platform's words for a missing program.
      {"a program that cannot start", "start\nvideo\nvideo,fast\n",
       "zelkrun: starting 'video' (variant 'fast'): '" + missing + "': ",
       " Would not start 'video': Unable to launch '" + missing + "': "},
      {"no request row", "start\nvideo, audio\nvideo,default\n",
       "zelkrun: starting 'audio': '" + todoPath + "': No request row in the to-do file\n",
       " Would not start 'audio': No request row in the to-do file.\n"},
      {"a kind the configuration lacks", "start\naudio\naudio,default\n",
       "zelkrun: starting 'audio' (variant 'default'): '" + InstallPrefix() +
           "zelkconf.txt': No Definition row of the kind 'audio'\n",
       " Would not start 'audio': Application not found in config file.\n"},
      {"a variant the configuration lacks", "start\nvideo\nvideo,slow\n",
       "zelkrun: starting 'video' (variant 'slow'): '" + InstallPrefix() +
           "zelkconf.txt': No application row of the variant 'slow'\n",
       " Would not start 'video': Application not found in config file.\n"},
      {"a decoded copy that cannot be written", "decryptConfigurationFile\nversion\n",
       "zelkrun: writing the decoded copy: '" + InstallPrefix() +
           "zelkconfDECOD.txt': " + std::strerror(EISDIR) + "\n",
       " Would not write the decoded copy '" + InstallPrefix() +
           "zelkconfDECOD.txt': " + std::strerror(EISDIR) + ".\n"},
      {"a log switch that cannot be made", "logfile,nodir/x.txt\nversion\n",
       "zelkrun: opening the log file: 'nodir/x.txt': " + noSuch + "\n",
       " Would not move the debug log to 'nodir/x.txt': " + noSuch + ".\n"},
  };
  fs::create_directory(install / "zelkconfDECOD.txt");
  for (const Case& c : cases) {
    WriteToDo(c.todo);
    ProcessResult dry = Run({"--dry-run", todoPath});
    EXPECT_EQ(dry.exitStatus, 3) << c.what << "\n" << dry.out;
    EXPECT_NE(dry.out.find(ConsoleText(c.shown)), std::string::npos) << c.what << "\n" << dry.out;
    ProcessResult real = Run({todoPath});
    EXPECT_EQ(real.exitStatus, 3) << c.what;
    EXPECT_EQ(real.err, dry.err) << c.what;
    const std::string err = ConsoleText(c.err);
    if (c.err.back() == '\n') {
      EXPECT_EQ(real.err, err) << c.what;
    } else {
      EXPECT_EQ(real.err.substr(0, err.size()), err) << c.what << real.err;
      EXPECT_EQ(real.err.find('\n'), real.err.size() - 1) << c.what << real.err;
    }
    // The log holds the whole run.
    EXPECT_NE(Log().find(Crlf(" Outside main.\n")), std::string::npos) << c.what << Log();
  }
  // With every request done the status is 0.
  WriteToDo("start\nvideo\nvideo,default\n");
  EXPECT_EQ(Run({"--dry-run", todoPath}).exitStatus, 0);
  ProcessResult done = Run({todoPath});
  EXPECT_EQ(done.exitStatus, 0);
  EXPECT_EQ(done.err, "");
}

// What execve refuses, the dry run and --check-config foresee from the
// file's first bytes: an executable script without "#!", one whose "#!"
// interpreter is missing, a damaged ELF file. The run and its dry run end
// with status 3 and the same line, which names the interpreter when that is
// the file missing; the checker finds each program.
TEST_F(RunOutcome, ProgramsThatTheSystemRefusesAreForeseenByTheDryRunAndTheChecker) {
#ifdef _WIN32
  GTEST_SKIP() << "the program files of a POSIX system";
#else
  struct Case {
    std::string variant;
    std::string bytes;
    std::string err;     // standard error's line
    std::string logged;  // the reason that the log's line and the dry run give
  };
  const std::string notAProgram =
      std::string(std::strerror(ENOEXEC)) +
      " (neither a program of this machine nor a script whose first line names its "
      "interpreter with '#!')";
  const std::string damaged = std::string(std::strerror(ENOEXEC)) + " (a damaged program file)";
  const std::string interpreter = "/no/such/interpreter";
  auto program = [this](const std::string& variant) {
    return (install / ("zelk-" + variant)).string();
  };
  const Case cases[] = {
      {"noshebang", "echo started\n",
       "'" + program("noshebang") + "': " + notAProgram, notAProgram},
      {"badinterp", "#!" + interpreter + "\necho started\n",
       "'" + interpreter + "': " + std::strerror(ENOENT) + " (the interpreter that '" +
           program("badinterp") + "' names)",
       "its interpreter '" + interpreter + "': " + std::strerror(ENOENT)},
      {"corrupt", std::string("\x7f" "ELF\x02\x01\x01garbage", 15),
       "'" + program("corrupt") + "': " + damaged, damaged},
  };
  std::vector<std::string> config = {"Definition,a,variant,program"};
  for (const Case& c : cases) {
    WriteBytes(program(c.variant), c.bytes);
    fs::permissions(program(c.variant), fs::perms::owner_exec, fs::perm_options::add);
    config.push_back("a," + c.variant + "," + program(c.variant));
  }
  WriteConfig(config);
  for (const Case& c : cases) {
    const std::string todo = WriteToDo("start\na " + c.variant + "\na," + c.variant + "\n");
    const std::string err = "zelkrun: starting 'a' (variant '" + c.variant + "'): " + c.err + "\n";
    const std::string unable = "Unable to launch '" + program(c.variant) + "': " + c.logged + ".";
    ProcessResult dry = Run({"--dry-run", todo});
    EXPECT_EQ(dry.exitStatus, 3) << c.variant << "\n" << dry.out;
    EXPECT_EQ(dry.err, err) << c.variant;
    EXPECT_NE(dry.out.find(" Would not start 'a " + c.variant + "': " + unable + "\n"),
              std::string::npos)
        << dry.out;
    EXPECT_NE(dry.out.find("0 of 1 applications would start\n"), std::string::npos) << dry.out;
    ProcessResult real = Run({todo});
    EXPECT_EQ(real.exitStatus, 3) << c.variant;
    EXPECT_EQ(real.err, err) << c.variant;
    EXPECT_NE(Log().find(Crlf("\n " + unable + "\n")), std::string::npos) << Log();
  }
  ProcessResult checked = Run({"--check-config"});
  EXPECT_EQ(checked.exitStatus, 1);
  std::string expected;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // The row below the Definition row answers for 'default'.
    expected += InstallPrefix() + "zelkconf.txt:" + std::to_string(i + 2) + ": variant '" +
                (i == 0 ? "default" : c.variant) + "' of kind 'a' would not start: Unable to launch '" +
                program(c.variant) + "': " + c.logged + ".\n";
  }
  EXPECT_EQ(checked.out, expected);
#endif
}

// An ELF program whose dynamic loader is missing: the kernel's "No such file
// or directory" is about the loader, which the line names, in the run, its
// dry run and the checker alike.
TEST_F(RunOutcome, AProgramWhoseLoaderIsMissingNamesTheLoader) {
#ifdef _WIN32
  GTEST_SKIP() << "the dynamic loader of an ELF program";
#else
  const std::string program = (install / "zelk-noloader").string();
  std::string bytes = ReadBytes(InstallClient("client"));
  // The loader's path, in the program's first page: "/lib..." naming "ld-".
  const std::size_t at = bytes.find("/lib");
  const std::size_t end = at == std::string::npos ? at : bytes.find('\0', at);
  if (end == std::string::npos || end > 4096 ||
      bytes.substr(at, end - at).find("ld-") == std::string::npos) {
    GTEST_SKIP() << "the test client names no dynamic loader";
  }
  bytes.replace(at, 4, "/zlk");
  const std::string loader = bytes.substr(at, end - at);
  WriteBytes(program, bytes);
  fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);
  WriteConfig({"Definition,a,variant,program", "a,default," + program});
  const std::string todo = WriteToDo("start\na\na,default\n");
  const std::string noSuch = std::strerror(ENOENT);
  const std::string err = "zelkrun: starting 'a' (variant 'default'): '" + loader + "': " +
                          noSuch + " (the interpreter that '" + program + "' names)\n";
  const std::string unable =
      "Unable to launch '" + program + "': its interpreter '" + loader + "': " + noSuch + ".";
  ProcessResult dry = Run({"--dry-run", todo});
  EXPECT_EQ(dry.exitStatus, 3);
  EXPECT_EQ(dry.err, err);
  EXPECT_NE(dry.out.find(" Would not start 'a': " + unable + "\n"), std::string::npos) << dry.out;
  ProcessResult real = Run({todo});
  EXPECT_EQ(real.exitStatus, 3);
  EXPECT_EQ(real.err, err);
  ProcessResult checked = Run({"--check-config"});
  EXPECT_EQ(checked.exitStatus, 1);
  EXPECT_EQ(checked.out, InstallPrefix() +
                             "zelkconf.txt:2: variant 'default' of kind 'a' would not start: " +
                             unable + "\n");
#endif
}

// A working folder that is gone (the install folder of an argv[0] that
// names no folder) is named as the working folder, in the run's line on
// standard error, in its log line and in the dry run; the checker gives
// the same reason. One missing path has one reason in all three: a program
// whose folder is missing as well.
TEST_F(RunOutcome, AMissingWorkingFolderIsNamedAsSuchAndAMissingPathHasOneReason) {
  const std::string client = InstallClient("client");
  const std::string nowhere = (root / "nosuch" / ("nosuch" + ExeSuffix())).string();
  const std::string config = (work / "video.cfg").string();
  WriteConfig({"Definition,video,variant,program", "video,default," + client,
               "video,nowhere," + nowhere},
              config);
  const std::string goneArgv0 = (root / "gone" / ("zelkrun" + ExeSuffix())).string();
  const std::string gone = (root / "gone" / "").string();
  struct Case {
    std::string argv0;
    std::string variant;
    std::string program;
    std::string faultPath;  // the file the line is about
    std::string role;       // what standard error says the file is, after the reason
    std::string named;      // what the log, the dry run and the checker put before the reason
  };
  const Case cases[] = {
      {goneArgv0, "default", client, gone, " (the working folder)",
       "the working folder '" + gone + "': "},
      {ZelkrunPath().string(), "nowhere", nowhere, nowhere, "", ""},
  };
  for (const Case& c : cases) {
    const std::string todo = WriteToDo("configfile," + config + "\nstart\nvideo " + c.variant +
                                       "\nvideo," + c.variant + "\n");
    ProcessResult real = RunAs(c.argv0, {todo}, work);
    EXPECT_EQ(real.exitStatus, 3) << c.variant;
    // The run's last line is the start's: the reason stands between the
    // file at fault and what it is.
    const std::string head = ConsoleText("zelkrun: starting 'video' (variant '" + c.variant +
                                         "'): '" + c.faultPath + "': ");
    const std::size_t at = real.err.find(head);
    ASSERT_NE(at, std::string::npos) << real.err;
    std::string reason = real.err.substr(at + head.size());
    const std::string tail = ConsoleText(c.role + "\n");
    ASSERT_TRUE(reason.ends_with(tail)) << real.err;
    reason.resize(reason.size() - tail.size());
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(reason.find('('), std::string::npos) << reason;
    const std::string unable = "Unable to launch '" + c.program + "': " + c.named;
    // The run in the gone folder has no log.
    if (c.argv0 != goneArgv0) {
      EXPECT_NE(Log().find(Crlf("\n " + unable + reason + ".\n")), std::string::npos) << Log();
    }

    ProcessResult dry = RunAs(c.argv0, {"--dry-run", todo}, work);
    EXPECT_EQ(dry.exitStatus, 3) << c.variant;
    EXPECT_NE(dry.out.find(ConsoleText(" Would not start 'video " + c.variant + "': " + unable +
                                       reason + ".\n")),
              std::string::npos)
        << dry.out;
    EXPECT_EQ(dry.err.substr(dry.err.find(head)), real.err.substr(at)) << dry.err;

    ProcessResult checked = RunAs(c.argv0, {"--check-config", config}, work);
    EXPECT_EQ(checked.exitStatus, 1);
    const std::string finding = ": variant '" + c.variant + "' of kind 'video' would not start: " +
                                unable + reason + ".\n";
    EXPECT_NE(checked.out.find(ConsoleText(finding)), std::string::npos) << checked.out;
  }
  EXPECT_TRUE(Records("client").empty());
}

// The dry run answers from the run's own check of the log switch: a file the
// run would refuse is refused here too, and nothing is created or emptied.
TEST_F(RunOutcome, TheDryRunRefusesTheLogSwitchTheRunWouldRefuse) {
  struct Case {
    std::string target;
    std::string reason;
  };
  std::vector<Case> cases = {
      {"nodir/x.txt", std::strerror(ENOENT)},
      {(work / "folder").string(), std::strerror(EISDIR)},
  };
  fs::create_directory(work / "folder");
#ifndef _WIN32
  ASSERT_EQ(mkfifo((work / "fifo").c_str(), 0666), 0);
  cases.push_back({(work / "fifo").string(), "Not a regular file"});
#endif
  for (const Case& c : cases) {
    const std::string todo = WriteToDo("logfile," + c.target + "\nversion\n");
    ProcessResult dry = Run({"-n", todo});
    EXPECT_EQ(dry.exitStatus, 3) << c.target;
    EXPECT_NE(dry.out.find(ConsoleText(" Would not move the debug log to '" + c.target +
                                       "': " + c.reason + ".\n")),
              std::string::npos)
        << dry.out;
    const std::string err =
        ConsoleText("zelkrun: opening the log file: '" + c.target + "': " + c.reason + "\n");
    EXPECT_EQ(dry.err, err) << c.target;
    ProcessResult real = Run({todo});
    EXPECT_EQ(real.exitStatus, 3) << c.target;
    EXPECT_EQ(real.err, err) << c.target;
  }
  EXPECT_FALSE(fs::exists(work / "nodir"));
}

// A read that fails part way is no end of the file: nothing is acted on,
// status 1, and standard error names the file and the system's reason.
TEST_F(RunOutcome, AReadErrorInTheToDoFileOrTheConfigurationEndsTheRun) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a file whose reading fails (/proc/self/mem)";
#else
  const std::string ioError = std::strerror(EIO);
  ProcessResult todo = Run({"/proc/self/mem"});
  EXPECT_EQ(todo.exitStatus, 1);
  EXPECT_EQ(todo.err, "zelkrun: reading the to-do file: '/proc/self/mem': " + ioError + "\n");
  EXPECT_EQ(Run({"-n", "/proc/self/mem"}).exitStatus, 1);

  InstallClient("client");
  WriteConfig({"Definition,video,variant,program", "video,default,client"});
  const std::string config =
      WriteToDo("configfile,/proc/self/mem\nstart\nvideo\nvideo,default\nversion\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{config}, std::vector<std::string>{"-n", config}}) {
    ProcessResult result = Run(args);
    EXPECT_EQ(result.exitStatus, 1) << args[0];
    EXPECT_EQ(result.err,
              "zelkrun: reading the configuration file: '/proc/self/mem': " + ioError + "\n")
        << args[0];
    EXPECT_EQ(result.out.find(" Would start"), std::string::npos) << result.out;
  }
  EXPECT_TRUE(Records("client").empty());
  EXPECT_EQ(Log().find("We want to start"), std::string::npos) << Log();
#endif
}

// Where the run ends with status 1 for a reason it knows, standard error
// names the file and the reason: a line of the configure block by its line in
// the to-do file, and a first setup that brings start rows along.
TEST_F(RunOutcome, AStatusOneEndNamesTheFileAndTheReason) {
  WriteConfig({"Definition,video"});
  const std::string before = ReadBytes(install / "zelkconf.txt");
  const std::string todo = WriteToDo("version\n# the block\nconfigure\nDefinition,audio\n" +
                                     std::string(801, 'x') + "\nENDconfigure\n");
  const std::string err = ConsoleText("zelkrun: storing the configure block: '" + todo +
                                      "': Line 5 cannot be stored: it is longer than 800 "
                                      "characters\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{todo}, std::vector<std::string>{"-n", todo}}) {
    ProcessResult result = Run(args);
    EXPECT_EQ(result.exitStatus, 1) << args[0];
    EXPECT_EQ(result.err, err) << args[0];
    EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), before) << args[0];
  }
  // The log keeps the line's number in the block.
  EXPECT_NE(Log().find(Crlf("\n Line 2 of the configure block cannot be stored.\n")),
            std::string::npos)
      << Log();

  fs::remove(install / "zelkconf.txt");
  const std::string setup = WriteToDo(
      "start\nvideo\nvideo,default\nconfigure\nDefinition,video,variant,program\nENDconfigure\n",
      "setup.todo");
  ProcessResult first = Run({setup});
  EXPECT_EQ(first.exitStatus, 1);
  EXPECT_EQ(first.out, ConsoleText(" Cannot open configFile in OpenConfigFile.\n"));
  EXPECT_EQ(first.err, ConsoleText("zelkrun: reading the configuration file: '" + InstallPrefix() +
                                   "zelkconf.txt': " + std::strerror(ENOENT) +
                                   " (the configure block of '" + setup +
                                   "' is stored only after its start rows: run it once "
                                   "without them)\n"));
  EXPECT_FALSE(fs::exists(install / "zelkconf.txt"));
}

}  // namespace
