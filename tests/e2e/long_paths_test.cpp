// Paths longer than Windows takes in its plain form (MAX_PATH, 260
// characters): an install folder that deep holds the log, the configuration,
// its rebuild's temporary file and the decoded copy. Wine takes such paths in
// any form, so under Wine these runs pass without the long form as well; the
// conversion to it is tested in base/long_path_test.cpp. Only the start of an
// application meets a limit the system keeps whatever the form: its working
// directory, refused on Windows before the shell is asked.
#include "e2e_fixture.h"

namespace {

const std::vector<std::string> kConfig = {"Definition,video,variant,program",
                                          "video,default,client"};

using LongPaths = ZelkrunTest;

TEST_F(LongPaths, InstallFolderOfAnyLengthHoldsEveryFileOfTheRun) {
  // zelkrun runs from there as far as its argv[0] tells: the test's own
  // start of a program takes no path that long.
  const fs::path deep = root / std::string(120, 'i') / std::string(120, 'j') / "install";
  fs::create_directories(deep);
  const std::string prefix = deep.string() + static_cast<char>(fs::path::preferred_separator);
  ASSERT_GT(prefix.size(), 260u);
  WriteConfig(kConfig, deep / "zelkconf.txt");
  InstallClient("client", deep);
  std::string block = "configure\n";
  for (const std::string& line : kConfig) block += line + "\n";
  std::string todo =
      WriteToDo(block + "ENDconfigure\ndecryptConfigurationFile\nstart\nvideo\nvideo,default\n");
  ProcessResult result = RunAs((deep / ("zelkrun" + ExeSuffix())).string(), {todo}, work);
#ifdef _WIN32
  // The start is refused (below): a request not done, the working folder
  // at fault.
  EXPECT_EQ(result.exitStatus, 3) << result.out << result.err;
  EXPECT_EQ(result.err,
            ConsoleText("zelkrun: starting 'video' (variant 'default'): '" + prefix +
                        "': The folder's path is too long to start a program in (" +
                        std::to_string(deep.string().size()) +
                        " characters, at most 258) (the working folder)\n"));
#else
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  EXPECT_EQ(result.err, "");
#endif
  const std::string log = ReadBytes(deep / "zelklog.txt");
  EXPECT_EQ(log.substr(0, LogHead(prefix + "zelklog.txt").size()), LogHead(prefix + "zelklog.txt"));
  EXPECT_NE(log.find(Crlf(" Outside Reconfig.\n")), std::string::npos) << log;
  EXPECT_EQ(ReadBytes(deep / "zelkconf.txt"), ScrambledConfig(kConfig));
  EXPECT_EQ(ReadBytes(deep / "zelkconfDECOD.txt"), Crlf(kConfig[0] + "\n" + kConfig[1] + "\n"));
#ifdef _WIN32
  const std::string refused = Crlf(
      "\n Unable to launch 'client': the working folder '" + prefix +
      "': The folder's path is too long to start a program in (" +
      std::to_string(deep.string().size()) + " characters, at most 258).\n");
  // Refused before the shell was asked: the start line is followed by the
  // refusal. (The test runtime cannot list a folder that deep to look for a
  // record, not even in the long form.)
  EXPECT_NE(log.find(refused), std::string::npos) << log;
#else
  std::vector<ClientRecord> started = WaitForRecords("client", 1, deep);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].cwd, deep.string());
#endif
}

}  // namespace
