// ZELKRUN_HOME, seen from outside: the folder it names holds the files of the
// run, the dry run, --show-config and --check-config in place of the install
// folder; one that is not there ends the run before any file is opened; an
// empty one changes nothing; and a run refused its own folder for lack of
// permission says on standard error how to choose another.
#include <sstream>

#include "e2e_fixture.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "locked_folder.h"
#endif

namespace {

class ZelkrunHome : public ZelkrunTest {
 protected:
  void SetUp() override {
    ZelkrunTest::SetUp();
    home = root / "home";
    fs::create_directories(home);
  }

  std::string HomePrefix() const {
    return home.string() + static_cast<char>(fs::path::preferred_separator);
  }

  fs::path home;
};

const std::vector<std::string> kConfig = {"Definition,video,variant,program,size",
                                          "video,default,client,-s"};

std::string ConfigureBlock() {
  std::string block = "configure\n";
  for (const std::string& line : kConfig) block += line + "\n";
  return block + "ENDconfigure\n";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string HintLine(const std::string& folder) {
  return "zelkrun: hint: '" + folder +
         "' is the folder zelkrun keeps its files in; to use another, set ZELKRUN_HOME to a "
         "folder of your own, or run a copy of zelkrun kept in one";
}

TEST_F(ZelkrunHome, TheFolderItNamesHoldsTheFilesOfEveryKindOfRun) {
  zelkrunHome = home.string();
  InstallClient("client", home);
  const auto installBefore = Snapshot(install);

  // The configure block: stored there, and the log too.
  ProcessResult result = Run({WriteToDo(ConfigureBlock())});
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadBytes(home / "zelkconf.txt"), ScrambledConfig(kConfig));
  const std::string log = ReadBytes(home / "zelklog.txt");
  EXPECT_EQ(log.substr(0, LogHead(HomePrefix() + "zelklog.txt").size()),
            LogHead(HomePrefix() + "zelklog.txt"))
      << log;

  // A run: the bare program name found there, the client started there, and
  // the decoded copy written there.
  result = Run({WriteToDo("start\nvideo\nvideo,default,size 2\ndecryptConfigurationFile\n")});
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  std::vector<ClientRecord> records = WaitForRecords("client", 1, home);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].args, (std::vector<std::string>{"-s", "2"}));
  EXPECT_TRUE(fs::equivalent(records[0].cwd, home)) << records[0].cwd;
  EXPECT_NE(ReadBytes(home / "zelklog.txt").find(ConfigReadLines(HomePrefix() + "zelkconf.txt")),
            std::string::npos);
  EXPECT_EQ(ReadBytes(home / "zelkconfDECOD.txt"), Crlf(kConfig[0] + "\n" + kConfig[1] + "\n"));

  // The dry run traces to the console and names the log there.
  result = Run({"--dry-run", WriteToDo("start\nvideo\nvideo,default,size 2\n")});
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  EXPECT_NE(result.out.find(ConsoleText("\n Dry run: the debug file '" + HomePrefix() +
                                        "zelklog.txt' is left as it is;")),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find(ConsoleText("'" + HomePrefix() + "zelkconf.txt'")), std::string::npos)
      << result.out;

  // --show-config and --check-config read the configuration there.
  result = Run({"--show-config"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, ConsoleText(kConfig[0] + "\n" + kConfig[1] + "\n"));
  result = Run({"--check-config"});
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");

  // Nothing of it in the install folder.
  EXPECT_TRUE(Snapshot(install) == installBefore);
}

TEST_F(ZelkrunHome, AFolderThatIsNotThereEndsEveryKindOfRunBeforeAnyFile) {
  WriteConfig(kConfig);
  WriteBytes(root / "a-file", "not a folder\n");
  const std::string todo = WriteToDo(ConfigureBlock() + "decryptConfigurationFile\n");
  struct Case {
    fs::path folder;
    std::string reason;
  };
  const Case cases[] = {{root / "missing", "No such file or directory"},
                        {root / "a-file", "Not a directory"}};
  const std::vector<std::vector<std::string>> runs = {
      {todo}, {"--dry-run", todo}, {"--show-config"}, {"--check-config"}};
  for (const Case& c : cases) {
    zelkrunHome = c.folder.string();
    for (const std::vector<std::string>& args : runs) {
      SCOPED_TRACE(c.folder.string() + " " + args[0]);
      const auto before = std::make_pair(Snapshot(install), Snapshot(work));
      ProcessResult result = Run(args);
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, ConsoleText("zelkrun: using the folder that ZELKRUN_HOME names: '" +
                                        c.folder.string() + "': " + c.reason + "\n"));
      EXPECT_TRUE(std::make_pair(Snapshot(install), Snapshot(work)) == before);
      EXPECT_FALSE(fs::exists(root / "missing"));
    }
  }
}

TEST_F(ZelkrunHome, AnEmptyValueKeepsTheInstallFolder) {
  zelkrunHome = "";
  ProcessResult result = Run({WriteToDo(ConfigureBlock())});
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), ScrambledConfig(kConfig));
  EXPECT_EQ(Log().substr(0, LogHead(DebugPath()).size()), LogHead(DebugPath()));
  EXPECT_TRUE(fs::is_empty(home));
  result = Run({"--show-config"});
  EXPECT_EQ(result.out, ConsoleText(kConfig[0] + "\n" + kConfig[1] + "\n"));
}

// A run refused its own folder: each failure line as it always was, and below
// it the hint, unless ZELKRUN_HOME chose the folder already.
TEST_F(ZelkrunHome, AFolderThatTakesNoFileHintsHowToChooseAnother) {
  fs::path refused;
  std::string argv0;
#ifdef _WIN32
  // Wine runs as the user of the tests, often root, whom no folder of ours
  // refuses; Linux's /sys refuses a new file to everyone.
  refused = "Z:\\sys";
  const fs::path probe = refused / "zelklog.txt";
  std::error_code error;
  HANDLE made = fs::is_directory(refused, error)
                    ? CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr)
                    : INVALID_HANDLE_VALUE;
  const bool deniedThere = made == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED;
  if (made != INVALID_HANDLE_VALUE) {
    CloseHandle(made);
    DeleteFileW(probe.c_str());
  }
  if (!deniedThere) GTEST_SKIP() << "no folder here that refuses a new file for lack of permission";
  argv0 = (refused / "zelkrun.exe").string();
  const std::string prefix = refused.string() + "\\";
#else
  refused = install;
  argv0 = ZelkrunPath().string();
  const std::string prefix = InstallPrefix();
  if (!LockFolder(install)) {
    UnlockFolder(install);
    GTEST_SKIP() << "no way here to keep this process from creating files";
  }
#endif
  const std::string todo = WriteToDo(ConfigureBlock());
  ProcessResult result = RunAs(argv0, {todo}, work);
  std::vector<std::string> lines = Lines(result.err);
  zelkrunHome = refused.string();
  ProcessResult chosen = RunAs(argv0, {todo}, work);
#ifndef _WIN32
  UnlockFolder(install);
#endif

  EXPECT_EQ(result.exitStatus, 1) << result.out;
  ASSERT_EQ(lines.size(), 4u) << result.err;
  const std::string log = "zelkrun: opening the debug log: '" + prefix + "zelklog.txt': ";
  const std::string config =
      "zelkrun: replacing the configuration file: '" + prefix + "zelkconf.txt': ";
  EXPECT_EQ(lines[0].substr(0, log.size()), log);
  EXPECT_EQ(lines[1], HintLine(prefix));
  EXPECT_EQ(lines[2].substr(0, config.size()), config);
  EXPECT_EQ(lines[3], HintLine(prefix));
  for (const std::string& line : {lines[0], lines[2]}) {
    EXPECT_TRUE(line.ends_with(": Permission denied") ||
                line.ends_with(": Operation not permitted") ||
                line.ends_with(": Read-only file system"))
        << line;
  }

  // The same refusals where ZELKRUN_HOME named the folder: no hint.
  EXPECT_EQ(chosen.exitStatus, 1) << chosen.out;
  std::vector<std::string> chosenLines = Lines(chosen.err);
  ASSERT_EQ(chosenLines.size(), 2u) << chosen.err;
  EXPECT_EQ(chosenLines[0], lines[0]);
  EXPECT_EQ(chosenLines[1], lines[2]);
}

}  // namespace
