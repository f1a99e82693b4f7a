// Failures that say what and why: wherever a run ends or skips an action
// because a file cannot be opened, read, written or replaced, standard error
// holds one line naming what zelkrun was doing, the file and the system's
// reason, besides the messages of standard output and the log.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "e2e_fixture.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using FailureMessages = ZelkrunTest;

// A name read from a row or a command line reaches standard error escaped:
// the terminal is sent no escape sequence, and one failure stays one line.
// The log keeps the name as it is.
TEST_F(FailureMessages, ANameIsShownEscapedNeverObeyed) {
  const std::string title = "\x1b]0;owned\x07";
  ProcessResult config =
      Run({WriteToDo("configfile," + title + "\nstart\nvideo\nvideo,default\n")});
  EXPECT_EQ(config.exitStatus, 1);
#ifdef _WIN32
  const int reason = EINVAL;  // no Windows file name holds a control character
#else
  const int reason = ENOENT;
#endif
  EXPECT_EQ(config.err, ConsoleText("zelkrun: reading the configuration file: '\\033]0;owned\\007': " +
                                    std::string(std::strerror(reason)) + "\n"));
  EXPECT_NE(Log().find("'" + title + "'"), std::string::npos) << Log();

  const std::string toDo = (work / "to\ndo.txt").string();
  const std::string shownToDo = (work / "to\\ndo.txt").string();
  ProcessResult split = Run({toDo});
  EXPECT_EQ(split.exitStatus, 1);
  EXPECT_EQ(split.err.find(ConsoleText("zelkrun: opening the to-do file: '" + shownToDo + "': ")),
            0u)
      << split.err;
  EXPECT_EQ(std::count(split.err.begin(), split.err.end(), '\n'), 1) << split.err;
  for (const std::string& text : {config.out, config.err, split.out, split.err}) {
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    EXPECT_EQ(text.find('\x07'), std::string::npos) << text;
  }
}

TEST_F(FailureMessages, NameWhatWasBeingDoneTheFileAndTheReason) {
  const std::vector<std::string> config = {"Definition,video,variant,program",
                                           "video,default,video"};
  struct Case {
    const char* what;
    std::function<void()> setUp;
    std::string todo;  // a to-do file's text, or the path to run on after "@"
    int status;
    std::string out;  // what standard output holds, as today
    std::string err;
  };
  const std::string missingToDo = (work / "missing.txt").string();
  const std::string folderToDo = (work / "folder").string();
  const std::string defaultConfig = InstallPrefix() + "zelkconf.txt";
  const std::string decodedCopy = InstallPrefix() + "zelkconfDECOD.txt";
  const std::string noSuch = std::strerror(ENOENT);
  const std::string isFolder = std::strerror(EISDIR);
#ifdef _WIN32
  const std::string throughAFile = noSuch;  // Windows finds no such path
#else
  const std::string throughAFile = std::strerror(ENOTDIR);
#endif
  const Case cases[] = {
      {"to-do file missing", [] {}, "@" + missingToDo, 1, " Cannot open file in Open2DoFile.\n",
       "zelkrun: opening the to-do file: '" + missingToDo + "': " + noSuch},
      {"to-do file a folder", [&] { fs::create_directory(folderToDo); }, "@" + folderToDo, 1,
       " Cannot open file in Open2DoFile.\n",
       "zelkrun: opening the to-do file: '" + folderToDo + "': " + isFolder},
      {"default log a folder", [&] { fs::create_directory(DebugPath()); }, "version\n", 3,
       " DEBUGFILE = 'zelklog.txt'.\n",
       "zelkrun: opening the debug log: '" + DebugPath() + "': " + isFolder},
      {"configuration missing", [] {}, "start\nvideo\nvideo,default\n", 1,
       " Cannot open configFile in OpenConfigFile.\n",
       "zelkrun: reading the configuration file: '" + defaultConfig + "': " + noSuch},
      {"configfile row naming a missing file", [] {},
       "configfile,missing.cfg\nstart\nvideo\nvideo,default\n", 1,
       " Cannot open configFile in OpenConfigFile.\n",
       "zelkrun: reading the configuration file: 'missing.cfg': " + noSuch},
      {"logfile row in a missing folder", [] {}, "logfile,nofolder/log.txt\n", 3,
       " Cannot open log file in NewLogFile for debugging.\n",
       "zelkrun: opening the log file: 'nofolder/log.txt': " + noSuch},
      {"decoded copy without configuration", [] {}, "decryptConfigurationFile\n", 3,
       " Cannot open configFile in DecodConfigFile.\n",
       "zelkrun: reading the configuration file for the decoded copy: '" + defaultConfig +
           "': " + noSuch},
      {"decoded copy onto a folder",
       [&] {
         WriteConfig(config);
         fs::create_directory(decodedCopy);
       },
       "decryptConfigurationFile\n", 3, " Cannot open newFile in DecodConfigFile.\n",
       "zelkrun: writing the decoded copy: '" + decodedCopy + "': " + isFolder},
      {"rebuild of a configfile in a missing folder", [] {},
       "configfile,nofolder/"
       "zelk.cfg\nconfigure\nDefinition,video,variant,program\nvideo,default,"
       "zelkrun\nENDconfigure\n",
       0, "", "zelkrun: replacing the configuration file: 'nofolder/zelk.cfg': " + noSuch},
      {"rebuild of a configfile through a file",
       [&] { WriteBytes(work / "plain", "not a folder"); },
       "configfile,plain/"
       "zelk.cfg\nconfigure\nDefinition,video,variant,program\nvideo,default,"
       "zelkrun\nENDconfigure\n",
       0, "", "zelkrun: replacing the configuration file: 'plain/zelk.cfg': " + throughAFile},
      {"rebuild onto a folder", [&] { fs::create_directory(defaultConfig); },
       "configure\nDefinition,video,variant,program\nvideo,default,zelkrun\nENDconfigure\n", 1,
       " Cannot open configFile in Reconfig.\n",
       "zelkrun: replacing the configuration file: '" + defaultConfig + "': " + isFolder},
  };
  for (const Case& c : cases) {
    for (const fs::path& dir : {install, work}) {
      for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path() != ZelkrunPath()) fs::remove_all(entry.path());
      }
    }
    c.setUp();
    std::string todo = c.todo.rfind('@', 0) == 0 ? c.todo.substr(1) : WriteToDo(c.todo);
    ProcessResult result = Run({todo});
    EXPECT_EQ(result.exitStatus, c.status) << c.what;
    EXPECT_NE(result.out.find(ConsoleText(c.out)), std::string::npos)
        << c.what << ": " << result.out;
    EXPECT_EQ(result.err, ConsoleText(c.err + "\n")) << c.what;
  }
}

// A file that another program holds open without sharing it is said to be in
// use, not to lack a permission. (Wine does not enforce one program's locks
// on another's reads; the lock violation is tested as the mapping,
// FileErrorFromWindows.)
TEST_F(FailureMessages, AFileAnotherProgramHoldsOpenIsSaidToBeInUse) {
#ifndef _WIN32
  GTEST_SKIP() << "files are shared on POSIX";
#else
  const std::string defaultConfig = InstallPrefix() + "zelkconf.txt";
  const std::string inUse = "In use by another program";
  struct Case {
    const char* what;
    std::string todo;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"configuration read", "start\nvideo\nvideo,default\n", 1,
       " Cannot open configFile in OpenConfigFile.\n",
       "zelkrun: reading the configuration file: '" + defaultConfig + "': " + inUse},
      {"configuration rebuilt",
       "configure\nDefinition,video,variant,program\nvideo,default,zelkrun\nENDconfigure\n", 1,
       " Cannot open configFile in Reconfig.\n",
       "zelkrun: replacing the configuration file: '" + defaultConfig + "': " + inUse},
  };
  for (const Case& c : cases) {
    WriteConfig({"Definition,video,variant,program", "video,default,video"});
    HANDLE held = CreateFileW((install / "zelkconf.txt").wstring().c_str(),
                              GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << c.what;
    ProcessResult result = Run({WriteToDo(c.todo)});
    CloseHandle(held);
    EXPECT_EQ(result.exitStatus, c.status) << c.what;
    EXPECT_NE(result.out.find(ConsoleText(c.out)), std::string::npos)
        << c.what << ": " << result.out;
    EXPECT_EQ(result.err, ConsoleText(c.err + "\n")) << c.what;
  }
#endif
}

TEST_F(FailureMessages, WritesThatFailNameTheFileAndTheReason) {
#ifdef _WIN32
  GTEST_SKIP() << "the runner can cap the size of written files on POSIX only";
#else
  // About 80 KB of configuration against a cap of 64 KiB; the log stays far
  // below it. A configuration that checks clean, then comment lines, which
  // the checks of the block do not warn of.
  std::vector<std::string> bigConfig{"Definition,big,variant,program", "big,default,zelkrun"};
  std::string block = "configure\nDefinition,big,variant,program\nbig,default,zelkrun\n";
  for (int i = 0; i < 100; ++i) {
    bigConfig.push_back("#" + std::string(789, static_cast<char>('a' + i % 26)));
    block += bigConfig.back() + "\n";
  }
  // Three lines fit the stream's buffer, so their write fails only when the
  // file is handed to the device, after the temporary file was made.
  const std::string smallBlock =
      "configure\nDefinition,big,variant,program\nbig,default,zelkrun\n#" + std::string(789, 'x') +
      "\n#" + std::string(789, 'y') + "\n#" + std::string(789, 'z') + "\n";
  const std::string defaultConfig = InstallPrefix() + "zelkconf.txt";
  const std::string tooLarge = std::strerror(EFBIG);
  struct Case {
    const char* what;
    bool storeBigConfig;
    std::uint64_t cap;
    std::string todo;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"rebuild beyond the cap", false, 64 * 1024, block + "ENDconfigure\n", 1,
       " Cannot write configFile in Reconfig.\n",
       "zelkrun: writing the configuration file: '" + defaultConfig + "': " + tooLarge},
      {"rebuild beyond the cap at the flush", false, 1024, smallBlock + "ENDconfigure\n", 1,
       " Cannot write configFile in Reconfig.\n",
       "zelkrun: writing the configuration file: '" + defaultConfig + "': " + tooLarge},
      {"decoded copy beyond the cap", true, 64 * 1024, "decryptConfigurationFile\n", 3,
       " Cannot write newFile in DecodConfigFile.\n",
       "zelkrun: writing the decoded copy: '" + InstallPrefix() +
           "zelkconfDECOD.txt': " + tooLarge},
  };
  for (const Case& c : cases) {
    fs::remove(install / "zelkconf.txt");
    if (c.storeBigConfig) WriteConfig(bigConfig);
    fileSizeLimit = c.cap;
    ProcessResult result = Run({WriteToDo(c.todo)});
    fileSizeLimit = 0;
    EXPECT_EQ(result.exitStatus, c.status) << c.what;
    EXPECT_EQ(result.out, c.out) << c.what;
    EXPECT_EQ(result.err, c.err + "\n") << c.what;
  }
#endif
}

}  // namespace
