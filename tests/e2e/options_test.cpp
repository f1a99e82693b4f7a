// The command line's options, seen from outside: what each prints, its exit
// status, and that only a run writes a log.
#include <algorithm>
#include <utility>

#include "e2e_fixture.h"

namespace {

using Options = ZelkrunTest;

const std::string kUsageHead =
    "Usage: zelkrun [--dry-run] [--verbose] [--] TODO-FILE\n"
    "       zelkrun --show-config [CONFIG-FILE]\n"
    "       zelkrun --check-config [CONFIG-FILE]\n"
    "       zelkrun --help | --version\n\n";

TEST_F(Options, AnswersWithoutARunAndWithoutALog) {
#ifdef _WIN32
  const std::string platform = "Built for Windows ";
#else
  const std::string platform = "Built for Linux ";
#endif
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string outStart;  // what standard output begins with
    std::vector<std::string> outHolds;
    std::string err;
  };
  const std::vector<std::string> helpHolds = {
      "-n, --dry-run",        "-v, --verbose", "-h, --help",        "--version",
      "zelkconf.txt",         "zelklog.txt",   "zelkconfDECOD.txt", "Exit status",
      "  3  the run went on", "--show-config", "--check-config"};
  const Case cases[] = {
      {{"--help"}, 0, kUsageHead, helpHolds, ""},
      {{"-h", "todo.txt"}, 0, kUsageHead, helpHolds, ""},
      {{"--version"}, 0, "zelkrun 2.1\n" + platform, {}, ""},
      {{"-x"}, 2, "", {}, "zelkrun: unknown option '-x'; 'zelkrun --help' shows the options.\n"},
      {{"--dry-run=1", "todo.txt"},
       2,
       "",
       {},
       "zelkrun: unknown option '--dry-run=1'; 'zelkrun --help' shows the options.\n"},
      {{"-todo.txt"},
       2,
       "",
       {},
       "zelkrun: unknown option '-todo.txt'; 'zelkrun --help' shows the options.\n"},
  };
  WriteToDo("version\n", "-todo.txt");
  for (const Case& c : cases) {
    ProcessResult result = Run(c.args);
    EXPECT_EQ(result.exitStatus, c.status) << c.args[0];
    std::string out = result.out;
    // The console's text mode on Windows.
    out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
    EXPECT_EQ(out.substr(0, c.outStart.size()), c.outStart) << c.args[0];
    if (c.outStart.empty()) {
      EXPECT_EQ(out, "") << c.args[0];
    }
    for (const std::string& part : c.outHolds) {
      EXPECT_NE(out.find(part), std::string::npos) << c.args[0] << " lacks " << part;
    }
    EXPECT_EQ(result.err, ConsoleText(c.err)) << c.args[0];
    EXPECT_FALSE(fs::exists(DebugPath())) << c.args[0];
  }
}

// Without a to-do path the status is 1, where an unknown option gives 2. Neither an option alone
// nor a bare -- counts as a path.
TEST_F(Options, NoToDoFileShowsTheUsageAndWhereHelpIs) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{}, std::vector<std::string>{"--verbose"},
        std::vector<std::string>{"--"}}) {
    std::string shown = args.empty() ? "(none)" : args[0];
    ProcessResult result = Run(args);
    EXPECT_EQ(result.exitStatus, 1) << shown;
    EXPECT_EQ(result.out, "") << shown;
    EXPECT_EQ(result.err, ConsoleText(UsageText(ZelkrunPath().string()))) << shown;
  }
}

TEST_F(Options, LaterOperandsAreIgnoredAndPathsAfterTheEndOfOptionsAreToDoFiles) {
  const std::string version = Crlf(
      "\n We want to see the Version of the Zelkrun application:\n"
      " Zelkrun. Version 2.1\n\n");
  std::string todo = WriteToDo("version\n");
  WriteToDo("version\n", "-todo.txt");
  WriteToDo("version\n", "--help");
  const std::vector<std::string> cases[] = {
      {todo, "later"},
      {"--", "-todo.txt"},
      {"--", "--help"},
      {"--", todo, "-x"},
  };
  for (const std::vector<std::string>& args : cases) {
    fs::remove(DebugPath());
    ProcessResult result = Run(args);
    EXPECT_EQ(result.exitStatus, 0) << args[0] << " " << args[1];
    EXPECT_EQ(result.out, "") << args[0] << " " << args[1];
    EXPECT_EQ(Log(), LogHead(DebugPath()) + ToDoReadLines() + version + EndLines())
        << args[0] << " " << args[1];
  }
}

TEST_F(Options, VerboseRunDumpsTheArgumentsAndBothTables) {
  WriteConfig({"Definition,video,variant,program,size"});
  // The rebuild reads the to-do file again: by its path after the option.
  std::string todo =
      WriteToDo("configure\nDefinition,audio\nENDconfigure\nstart\nvideo\n", "verbose.todo");
  for (std::string option : {"-v", "--verbose"}) {
    ProcessResult result = Run({option, todo});
    // "video" has no request row: a request not done.
    EXPECT_EQ(result.exitStatus, 3) << option;
    EXPECT_EQ(result.out, "") << option;
    std::string log = Log();
    std::string arguments = Crlf(" argv[0] = '" + ZelkrunPath().string() + "'\n argv[1] = '" +
                                 option + "'\n argv[2] = '" + todo + "'\n");
    EXPECT_EQ(log.substr(0, LogHead(DebugPath()).size() + arguments.size()),
              LogHead(DebugPath()) + arguments)
        << option;
    EXPECT_NE(log.find(Crlf(" Outside NewLogFile.\n\n"
                            " After CreateToDoTable, toDoTable[0]->params[0] = 'configure'\n\n"
                            " After CreateToDoTable, toDoTable[1]->params[0] = 'Definition'\n"
                            " After CreateToDoTable, toDoTable[1]->params[1] = 'audio'\n")),
              std::string::npos)
        << option << log;
    EXPECT_NE(log.find(Crlf(" Outside CreateTable.\n\n"
                            " After CreateConfigTable, configTable[0]->params[0] = 'Definition'\n"
                            " After CreateConfigTable, configTable[0]->params[1] = 'video'\n")),
              std::string::npos)
        << option << log;
    EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), ScrambledConfig({"Definition,audio"})) << option;
    WriteConfig({"Definition,video,variant,program,size"});
  }
}

TEST_F(Options, CombineInAnyOrderBeforeTheToDoPath) {
  WriteConfig({"Definition,video,variant,program,size"});
  std::string todo = WriteToDo("start\nvideo\n", "combined.todo");
  // The order matters: the two dry runs must leave no log, while the last case writes one, and the
  // loop does not remove it.
  const std::vector<std::string> cases[] = {
      {"-n", "-v", todo},
      {"--verbose", "--dry-run", todo},
      {"-v", "--", "-n", todo},
  };
  for (const std::vector<std::string>& args : cases) {
    std::string shown = args[0] + " " + args[1];
    ProcessResult result = Run(args);
    if (args[1] == "--") {
      // "--" ended the options: "-n" is the to-do path, and no such file.
      EXPECT_EQ(result.exitStatus, 1) << shown;
      EXPECT_NE(result.err.find("zelkrun: opening the to-do file: '-n': "), std::string::npos)
          << shown << result.err;
      // The -v before -- still holds, so the arguments are dumped, and since this is no dry run
      // they go to the log file.
      EXPECT_NE(Log().find(Crlf(" argv[1] = '-v'\n argv[2] = '--'\n argv[3] = '-n'\n")),
                std::string::npos)
          << Log();
      continue;
    }
    // A dry run's trace on standard output, with the dumps of a verbose run.
    EXPECT_EQ(result.exitStatus, 3) << shown;
    std::string arguments = " argv[0] = '" + ZelkrunPath().string() + "'\n argv[1] = '" + args[0] +
                            "'\n argv[2] = '" + args[1] + "'\n argv[3] = '" + todo + "'\n";
    // In the to-do table start is row 0 and video row 1. One application is asked for, and the
    // configuration has its Definition row but no row that gives video a program, hence 0 of 1.
    for (const std::string& part :
         {arguments, std::string(" After CreateToDoTable, toDoTable[1]->params[0] = 'video'\n"),
          std::string(" After CreateConfigTable, configTable[0]->params[1] = 'video'\n"),
          std::string("0 of 1 applications would start\n")}) {
      EXPECT_NE(result.out.find(ConsoleText(part)), std::string::npos)
          << shown << " lacks " << part << result.out;
    }
    EXPECT_FALSE(fs::exists(DebugPath())) << shown;
  }
}

// As getopt permutes them: options after the to-do path count, short ones
// bundle, and an unknown one anywhere stops the run before anything is done.
TEST_F(Options, StandAnywhereBeforeTheEndOfOptionsAndBundle) {
  WriteConfig({"Definition,video,variant,program", "video,default,client"});
  const std::string todo = WriteToDo("start\nvideo\nvideo,default\n", "anywhere.todo");
  InstallClient("client");
  struct Case {
    std::vector<std::string> args;
    int status;
    bool dryRun;      // the trace on standard output, no log
    bool verbose;     // the arguments dumped
    std::string err;  // the whole of standard error
  };
  const Case cases[] = {
      {{todo, "-n"}, 0, true, false, ""},
      {{todo, "--dry-run", "later"}, 0, true, false, ""},
      {{"-nv", todo}, 0, true, true, ""},
      {{todo, "-vn"}, 0, true, true, ""},
      {{todo, "-x"},
       2,
       false,
       false,
       "zelkrun: unknown option '-x'; 'zelkrun --help' shows the options.\n"},
      {{"-n", todo, "--bogus"},
       2,
       false,
       false,
       "zelkrun: unknown option '--bogus'; 'zelkrun --help' shows the options.\n"},
      {{"-nx", todo},
       2,
       false,
       false,
       "zelkrun: unknown option '-nx'; 'zelkrun --help' shows the options.\n"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += " " + arg;
    fs::remove(DebugPath());
    ProcessResult result = Run(c.args);
    EXPECT_EQ(result.exitStatus, c.status) << shown;
    EXPECT_EQ(result.err, ConsoleText(c.err)) << shown;
    EXPECT_FALSE(fs::exists(DebugPath())) << shown;
    EXPECT_TRUE(Records("client").empty()) << shown;
    const std::string wouldStart = ConsoleText(" Would start 'client'");
    EXPECT_EQ(result.out.find(wouldStart) != std::string::npos, c.dryRun) << shown << result.out;
    EXPECT_EQ(result.out.find(ConsoleText(" argv[0] = '")) != std::string::npos, c.verbose)
        << shown;
  }

  // The help answers wherever it stands.
  ProcessResult help = Run({todo, "--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_NE(help.out.find("Exit status"), std::string::npos) << help.out;
  EXPECT_FALSE(fs::exists(DebugPath()));
}

// Options that ask for things that exclude each other, or that name no option
// for certain, are answered by one line that says which, and nothing is done.
TEST_F(Options, ActionsThatExcludeEachOtherAndAmbiguousOptionsDoNothing) {
  WriteConfig({"Definition,video,variant,program", "video,default,client"});
  WriteConfig({"Definition,audio"}, work / "other.cfg");
  const std::string todo = WriteToDo("start\nvideo\nvideo,default\n", "exclusive.todo");
  InstallClient("client");
  const std::string help = "; 'zelkrun --help' shows the options.\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--show-config", "--check-config"},
       "zelkrun: --show-config and --check-config exclude each other" + help},
      {{"--check-config", "other.cfg", "--show-config"},
       "zelkrun: --check-config and --show-config exclude each other" + help},
      {{"-n", "--check-config"}, "zelkrun: --dry-run and --check-config exclude each other" + help},
      {{"--check-config", "other.cfg", "-v"},
       "zelkrun: --check-config and --verbose exclude each other" + help},
      {{"-v", "--show-config", "--", "other.cfg"},
       "zelkrun: --verbose and --show-config exclude each other" + help},
      {{"--check-config", "other.cfg", todo},
       "zelkrun: --check-config reads one configuration file, not both 'other.cfg' and '" + todo +
           "'" + help},
      {{"--show-config", "other.cfg", "later"},
       "zelkrun: --show-config reads one configuration file, not both 'other.cfg' and 'later'" +
           help},
      {{"--ver", todo}, "zelkrun: ambiguous option '--ver', which may be '--version', '--verbose'" + help},
      {{todo, "--v"}, "zelkrun: ambiguous option '--v', which may be '--version', '--verbose'" + help},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += " " + arg;
    auto before = std::make_pair(Snapshot(install), Snapshot(work));
    ProcessResult result = Run(c.args);
    EXPECT_EQ(result.exitStatus, 2) << shown;
    EXPECT_EQ(result.out, "") << shown;
    EXPECT_EQ(result.err, ConsoleText(c.err)) << shown;
    EXPECT_TRUE(std::make_pair(Snapshot(install), Snapshot(work)) == before) << shown;
    EXPECT_TRUE(Records("client").empty()) << shown;
  }
}

// Long options may be shortened to any start that only one of them has.
TEST_F(Options, LongOptionsMayBeShortenedToAnUnambiguousStart) {
  WriteConfig({"Definition,video,variant,program", "video,default,client"});
  WriteConfig({"Definition,audio"}, work / "other.cfg");
  const std::string todo = WriteToDo("start\nvideo\nvideo,default\n", "short.todo");
  InstallClient("client");

  ProcessResult dry = Run({"--dry", todo});
  EXPECT_EQ(dry.exitStatus, 0) << dry.err;
  EXPECT_NE(dry.out.find(ConsoleText(" Would start 'client'")), std::string::npos) << dry.out;
  EXPECT_FALSE(fs::exists(DebugPath()));
  EXPECT_TRUE(Records("client").empty());

  ProcessResult verbose = Run({"--verb", "--dry-r", todo});
  EXPECT_EQ(verbose.exitStatus, 0) << verbose.err;
  EXPECT_NE(verbose.out.find(ConsoleText(" argv[1] = '--verb'\n")), std::string::npos)
      << verbose.out;

  ProcessResult shown = Run({"--show", "other.cfg"});
  EXPECT_EQ(shown.exitStatus, 0) << shown.err;
  EXPECT_EQ(shown.out, ConsoleText("Definition,audio\n"));

  ProcessResult version = Run({"--vers"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.out.rfind("zelkrun 2.1", 0), 0u) << version.out;
}

// Options are read in order: --help and --version answer at once, and an
// unknown option before them is the answer.
TEST_F(Options, AreReadInOrderAndTheFirstAnswerWins) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string outStart;
  };
  const Case cases[] = {
      {{"--version", "--bogus"}, 0, "zelkrun 2.1\n"},
      {{"--help", "-x"}, 0, kUsageHead},
      {{"--version", "--show-config", "--check-config"}, 0, "zelkrun 2.1\n"},
      {{"--bogus", "--version"}, 2, ""},
      {{"-x", "--help"}, 2, ""},
  };
  for (const Case& c : cases) {
    ProcessResult result = Run(c.args);
    std::string out = result.out;
    out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
    EXPECT_EQ(result.exitStatus, c.status) << c.args[0];
    EXPECT_EQ(out.substr(0, c.outStart.size()), c.outStart) << c.args[0];
    if (c.outStart.empty()) {
      EXPECT_EQ(result.err, ConsoleText("zelkrun: unknown option '" + c.args[0] +
                                        "'; 'zelkrun --help' shows the options.\n"));
    } else {
      EXPECT_EQ(result.err, "") << c.args[0];
    }
    EXPECT_FALSE(fs::exists(DebugPath())) << c.args[0];
  }
}

TEST_F(Options, ShowConfigWritesTheDecodedConfigurationAndNoFile) {
  const std::vector<std::string> lines = {"# shown", "Definition,video,variant,program,size",
                                          "video,default,client,-s"};
  WriteConfig(lines);
  WriteConfig({"Definition,audio"}, work / "other.cfg");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  };
  const std::string missing = (work / "missing.cfg").string();
  const Case cases[] = {
      {{"--show-config"},
       0,
       "# shown\nDefinition,video,variant,program,size\nvideo,default,client,-s\n",
       ""},
      {{"--show-config", "--", "other.cfg"}, 0, "Definition,audio\n", ""},
      {{"--show-config", missing},
       1,
       "",
       "zelkrun: reading the configuration file: '" + missing + "': No such file or directory\n"},
  };
  for (const Case& c : cases) {
    // The capture of standard output and error lies beside these two.
    auto before = std::make_pair(Snapshot(install), Snapshot(work));
    ProcessResult result = Run(c.args);
    std::string shown = c.args.back();
    EXPECT_EQ(result.exitStatus, c.status) << shown;
    EXPECT_EQ(result.out, ConsoleText(c.out)) << shown;
    EXPECT_EQ(result.err, ConsoleText(c.err)) << shown;
    EXPECT_TRUE(std::make_pair(Snapshot(install), Snapshot(work)) == before) << shown;
  }
  // The default configuration missing: beside the executable.
  fs::remove(install / "zelkconf.txt");
  ProcessResult result = Run({"--show-config"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, ConsoleText("zelkrun: reading the configuration file: '" + InstallPrefix() +
                                    "zelkconf.txt': No such file or directory\n"));
  EXPECT_FALSE(fs::exists(DebugPath()));
}

}  // namespace
