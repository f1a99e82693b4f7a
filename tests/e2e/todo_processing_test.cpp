// The scan of the to-do rows and the reading of the configuration at start rows.
#include <cerrno>
#include <cstring>

#include "e2e_fixture.h"

namespace {

using ToDoProcessing = ZelkrunTest;

// A start row takes the row below it as its application list, and here there is none. The
// configuration is read all the same, and the start is announced in the log with nothing after it.
// The configfile row has no path, so the default configuration is the one read.
TEST_F(ToDoProcessing, StartRowAsLastRowStartsNothing) {
  WriteConfig({"Definition,video,variant,program"});
  ProcessResult result = Run({WriteToDo("configfile\nstart\n")});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(Log(), LogHead(DebugPath()) + ToDoReadLines() +
                       Crlf("\n Config File row without a path ignored.\n\n") +
                       ConfigReadLines(InstallPrefix() + "zelkconf.txt") +
                       Crlf("\n We want to start some applications:\n") + EndLines());
}

// Each row misses its keyword by one detail: a capital, a blank at the end, or a blank before the
// comma. No configuration is written for this test, so taking "Start" or "start " for a start row
// would end the run with status 1.
TEST_F(ToDoProcessing, KeywordsAreExactAndCaseSensitive) {
  // None of these is a start row, so no configuration is needed.
  ProcessResult result = Run({WriteToDo("Start\nstart \nVersion\nconfigfile ,x\n")});
  // So the file asks for nothing.
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(Log(), LogHead(DebugPath()) + ToDoReadLines() + EndLines());
}

// A file whose rows ask for nothing is no success, in the run as in the dry
// run: one line names it, and nothing but the trace is done.
TEST_F(ToDoProcessing, ToDoFileThatAsksForNothingIsARequestNotDone) {
  // The cases go from no row at all through misspelled keywords to the inner rows of a configure
  // block without the row that opens it, which count for nothing on their own.
  const char* const cases[] = {
      "",
      "# only a comment\n\n",
      "strat\nvideo\nvideo,default\n",
      "Start\nVersion\ndecryptconfigurationfile\nconfigure \n",
      "Definition,video\nENDconfigure\n",
  };
  for (const char* text : cases) {
    const std::string todo = WriteToDo(text);
    const std::string line = ConsoleText("zelkrun: reading the to-do file: '" + todo +
                                         "': It asks for nothing: no row begins with a keyword\n");
    ProcessResult result = Run({todo});
    EXPECT_EQ(result.exitStatus, 3) << text;
    EXPECT_EQ(result.out, "") << text;
    // After the warnings of the rows that look like keywords.
    EXPECT_TRUE(result.err.ends_with(line)) << result.err;
    // The log is the same for all cases: the warnings about near misses go to the console and not
    // into the trace.
    EXPECT_EQ(Log(), LogHead(DebugPath()) + ToDoReadLines() + EndLines()) << text;
    // The real run's log has to go first, or the check that the dry run creates none would find
    // it.
    fs::remove(DebugPath());
    ProcessResult dry = Run({"--dry-run", todo});
    EXPECT_EQ(dry.exitStatus, 3) << text;
    // The dry run must give the same warnings and the same closing line, in the same order.
    EXPECT_EQ(dry.err, result.err);
    EXPECT_NE(dry.out.find(ConsoleText("0 of 0 applications would start\n")), std::string::npos)
        << dry.out;
    EXPECT_FALSE(fs::exists(DebugPath())) << text;
  }
  // One keyword row is enough: a version row asks for the version line.
  const std::string strat = WriteToDo("strat\nversion\n");
  // The warning names the row by its number, counted from 1, and does not lower the status: the
  // version row was asked for and done, so the run ends with 0.
  ProcessResult version = Run({strat});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.err,
            ConsoleText(strat + ":1: warning: 'strat' is no keyword (letter case and blanks "
                                "count): the row does nothing; did you mean 'start'?\n"));
}

// A configuration written by hand in plain text reads as noise: the run says
// why its requests fail, once however often it reads the file.
TEST_F(ToDoProcessing, PlainTextConfigurationIsToldOnceNamingTheFile) {
  const std::string config = InstallPrefix() + "zelkconf.txt";
  WriteBytes(config, "Definition,video,variant,program\r\nvideo,default,client\r\n");
  // Rows 1 and 3 are both start rows, each with its application list below, so a notice given at
  // each reading would come twice. The last row is the request that both lists call for.
  const std::string todo = WriteToDo("start\nvideo\nstart\nvideo\nvideo,default\n");
  const std::string plain = "zelkrun: reading the configuration file: '" + config +
                            "': plain text, not a scrambled configuration (a configure block "
                            "stores it scrambled)\n";
  // In plain text no Definition row can be recognised, so the request fails for want of the kind
  // 'video'. This line, too, is expected a single time.
  const std::string notStarted = "zelkrun: starting 'video' (variant 'default'): '" + config +
                                 "': No Definition row of the kind 'video'\n";
  ProcessResult result = Run({todo});
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.err, ConsoleText(plain + notStarted));
  ProcessResult dry = Run({"-n", todo});
  EXPECT_EQ(dry.exitStatus, 3);
  EXPECT_TRUE(dry.err.starts_with(ConsoleText(plain))) << dry.err;
  // The search starts at position 1 to pass over the notice found at position 0 by the check
  // above; any further hit would be a repeat.
  EXPECT_EQ(dry.err.find(ConsoleText(plain), 1), std::string::npos) << dry.err;

  // Scrambled, the same rows are read as they should be: no notice.
  WriteConfig({"Definition,video,variant,program", "video,default,client"});
  InstallClient("client");
  // The to-do file is the same as before, so the scrambled configuration and the installed client
  // alone make the difference between status 3 and 0.
  result = Run({todo});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
}

// The test writes no configuration. The version row stands above the start row, yet the expected
// log has no version lines: actions wait for the end of the scan, and the scan never gets there.
TEST_F(ToDoProcessing, ConfigurationThatCannotBeOpenedEndsTheRunAtTheStartRow) {
  ProcessResult result = Run({WriteToDo("version\nstart\nvideo\nvideo,default\n")});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, ConsoleText(" Cannot open configFile in OpenConfigFile.\n"));
  std::string path = InstallPrefix() + "zelkconf.txt";
  EXPECT_EQ(Log(), LogHead(DebugPath()) + ToDoReadLines() +
                       Crlf(" Inside OpenConfigFile.\n"
                            "\n Using config file path: '" +
                            path +
                            "'.\n\n"
                            "\n Unable to open configFile = '" +
                            path + "' in OpenConfigFile.\n"));
}

TEST_F(ToDoProcessing, ActionsFollowTheScanInTheirFixedOrder) {
  // The stored configuration names one client and the configure block the other, so the client
  // that leaves a record tells which configuration the start used.
  std::string oldClient = InstallClient("oldclient");
  std::string newClient = InstallClient("newclient");
  const std::vector<std::string> oldConfig = {"Definition,video,variant,program,size",
                                              "video,default," + oldClient + ",-s"};
  WriteConfig(oldConfig);
  // Every action row stands above the start row; the block's own video row
  // stands above the application-list row, so it is no request row.
  ProcessResult result =
      Run({WriteToDo("version\n"
                     "configure\n"
                     "Definition,video,variant,program,size\n"
                     "video,default," +
                     newClient +
                     ",--size\n"
                     "ENDconfigure\n"
                     "decryptConfigurationFile\n"
                     "start\n"
                     "video\n"
                     "video,default,size 2\n")});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");

  // A started client writes its record in its own time, so the test waits for it. The request's
  // "size 2" meets the option "-s" in the size column and becomes the arguments -s and 2; after a
  // rebuild the option would have been --size.
  std::vector<ClientRecord> started = WaitForRecords("oldclient", 1);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].args, (std::vector<std::string>{"-s", "2"}));
  EXPECT_TRUE(Records("newclient").empty());
  // The decrypted copy holds the old rows, although the configure block stands above the decrypt
  // row in the to-do file: the copy is made before the rebuild.
  EXPECT_EQ(ReadBytes(install / "zelkconfDECOD.txt"),
            Crlf(oldConfig[0] + "\n" + oldConfig[1] + "\n"));
  EXPECT_EQ(ReadBytes(install / "zelkconf.txt"),
            ScrambledConfig({"Definition,video,variant,program,size",
                             "video,default," + newClient + ",--size"}));

  std::string log = Log();
  // Each of the four searches looks for the text that opens one action, so the positions found
  // give the order in which the actions ran.
  std::size_t launched = log.find(Crlf("\n I am going to launch: '" + oldClient));
  std::size_t copied =
      log.find(Crlf("\n We want to make a copy of the configuration file, decrypted.\n\n"
                    " Inside DecodConfigFile.\n"));
  std::size_t rebuilt =
      log.find(Crlf("\n We want to rebuild the ZELK config file.\n\n"
                    " Inside Reconfig.\n"));
  // The text runs on into FreeTableMemory, which shows that nothing else is traced between the
  // version and the clean-up.
  std::size_t version =
      log.find(Crlf("\n We want to see the Version of the Zelkrun application:\n"
                    " Zelkrun. Version 2.1\n\n"
                    " Inside FreeTableMemory.\n"));
  // The positions are checked before they are compared: npos is the largest value of its type, so
  // a missing version line would otherwise pass as the last one.
  ASSERT_NE(launched, std::string::npos) << log;
  ASSERT_NE(copied, std::string::npos) << log;
  ASSERT_NE(rebuilt, std::string::npos) << log;
  ASSERT_NE(version, std::string::npos) << log;
  EXPECT_LT(launched, copied);
  EXPECT_LT(copied, rebuilt);
  EXPECT_LT(rebuilt, version);
}

// One row plays two parts here. As the row below start it is the application list and asks for an
// application called 'version'; as a keyword it also prints the version. The failed start comes
// first and does not keep the version from being shown.
TEST_F(ToDoProcessing, VersionRowRightBelowTheStartRowIsAlsoTheApplicationList) {
  WriteConfig({"Definition,video,variant,program"});
  ProcessResult result = Run({WriteToDo("start\nversion\n")});
  // The request "version" has no request row: not started.
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(
      Log(),
      LogHead(DebugPath()) + ToDoReadLines() + ConfigReadLines(InstallPrefix() + "zelkconf.txt") +
          Crlf("\n We want to start some applications:\n"
               "\n We want to start 'version'.\n\n"
               " Inside Launch.\n"
               "\n I couldn't start application 'version'. No request row in the to-do file.\n\n"
               " Outside Launch.\n"
               "\n We want to see the Version of the Zelkrun application:\n"
               " Zelkrun. Version 2.1\n\n") +
          EndLines());
}

// The worked example of the to-do format: every kind of row in one file.
TEST_F(ToDoProcessing, MeetingExampleMovesTheLogStartsBothClientsAndRebuilds) {
  std::string video = InstallClient("video");
  std::string video2 = InstallClient("video2");
  std::string meetingConfig = (work / "meeting.cfg").string();
  // What the configuration holds before the run; the block below rewrites it.
  WriteConfig({"Definition,video,variant,program,size,rate", "video,default," + video + ",-s,-r",
               "video,fast," + video2 + ",--size=,--"},
              meetingConfig);
  // The block differs from the stored rows in one field, -z for -s. The arguments checked below
  // show -s, so the clients were started from the rows read before the rebuild.
  const std::vector<std::string> block = {"Definition,video,variant,program,size,rate",
                                          "video,default," + video + ",-z,-r",
                                          "video,fast," + video2 + ",--size=,--"};
  // The list "video, video fast" holds two requests: video in its default variant and video in the
  // variant fast. Each finds its own request row further down.
  ProcessResult result =
      Run({WriteToDo("# weekly meeting: two video clients\n"
                     "logfile,meeting-log.txt\n"
                     "configfile," +
                     meetingConfig +
                     "\n"
                     "configure\n" +
                     block[0] + "\n" + block[1] + "\n" + block[2] + "\n" +
                     "ENDconfigure\n"
                     "start\n"
                     "video, video fast\n"
                     "video,default,size 2,rate 30\n"
                     "video,fast,DelSpace,size 2,rate 30\n"
                     "version\n")});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");

  std::vector<ClientRecord> first = WaitForRecords("video", 1);
  std::vector<ClientRecord> second = WaitForRecords("video2", 1);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(first[0].args, (std::vector<std::string>{"-s", "2", "-r", "30"}));
  // In the fast variant "--size=" and 2 arrive as one argument, where the default variant passes
  // -s and 2 apart. The "--" in the rate column puts no option before the value, so 30 stands
  // alone.
  EXPECT_EQ(second[0].args, (std::vector<std::string>{"--size=2", "30"}));
  EXPECT_EQ(ReadBytes(meetingConfig), ScrambledConfig(block));

  // A successful switch takes the default log away. The new log, named by a relative path, lies in
  // the work folder.
  EXPECT_FALSE(fs::exists(DebugPath()));
  std::string log = ReadBytes(work / "meeting-log.txt");
  // A search backwards from position 0 can match nowhere else, so this asks whether the log begins
  // with the text. The lines traced before the switch must thus be in the new log as well.
  EXPECT_EQ(log.rfind(LogHead(DebugPath()) + LinesToLogSwitch(), 0), 0u) << log;
  EXPECT_NE(log.find(Crlf("\n Config File = '" + meetingConfig + "'\n\n")), std::string::npos);
  EXPECT_NE(log.find(Crlf("\n Using config file path: '" + meetingConfig + "'.\n\n")),
            std::string::npos);
  // The two lines follow each other directly, since a configfile row named the configuration. With
  // the default one, a "Using configFile" line stands between them, as the last test shows.
  EXPECT_NE(log.find(Crlf(" Inside Reconfig.\n Outside Reconfig.\n")), std::string::npos) << log;
  std::string tail = Crlf(
                         "\n We want to see the Version of the Zelkrun application:\n"
                         " Zelkrun. Version 2.1\n\n") +
                     EndLines();
  // The size is checked first because the subtraction below is unsigned: with a shorter log it
  // would wrap round and substr would throw.
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

// The block has a comment, an empty row, leading blanks and a tab, and all of them must come back;
// the line ends alone turn into CR LF. It takes two runs, because within one run the decrypted
// copy is made before the rebuild and would not show the new rows.
TEST_F(ToDoProcessing, RebuiltConfigurationIsReadBackAsTheBlockInALaterRun) {
  const std::string block =
      "# plain lines of the new configuration\n"
      "\n"
      "Definition,video,variant,program,size\n"
      "  video,default,\tclient,-s\n";
  ProcessResult rebuild = Run({WriteToDo("configure\n" + block + "ENDconfigure\n")});
  EXPECT_EQ(rebuild.exitStatus, 0);
  ProcessResult decode = Run({WriteToDo("decryptConfigurationFile\n", "decode.txt")});
  EXPECT_EQ(decode.exitStatus, 0);
  EXPECT_EQ(ReadBytes(install / "zelkconfDECOD.txt"), Crlf(block));
}

TEST_F(ToDoProcessing, AfterAFailedLogSwitchTheRebuildIsTracedInTheDefaultLog) {
  // The log switch fails and leaves the default log open and tracing.
  ProcessResult result =
      Run({WriteToDo("logfile,no-such-folder/log.txt\n"
                     "configure\n"
                     "Definition,video\n"
                     "ENDconfigure\n"
                     "version\n")});
  // The failed switch costs the run its clean status, but the rows after it are still carried out:
  // the configuration is rebuilt and the version traced.
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.out, ConsoleText(" Cannot open log file in NewLogFile for debugging.\n"));
  EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), ScrambledConfig({"Definition,video"}));
  const std::string log = Log();
  // The start and the end of the log are compared exactly, and the rebuild's lines between them
  // are searched for. The start includes the system's reason for the failed switch, ENOENT for the
  // missing folder.
  const std::string head =
      LogHead(DebugPath()) + FailedSwitchLines("no-such-folder/log.txt", std::strerror(ENOENT));
  EXPECT_EQ(log.substr(0, head.size()), head) << log;
  // No configfile row is given, so Reconfig falls back to the default configuration and names it
  // in the trace.
  EXPECT_NE(log.find(Crlf("\n Using configFile = '" + InstallPrefix() +
                          "zelkconf.txt' in Reconfig.\n Outside Reconfig.\n")),
            std::string::npos)
      << log;
  const std::string tail = VersionLines() + EndLines();
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail) << log;
}

}  // namespace
