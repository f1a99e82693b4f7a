// FIFOs, pipes and devices in the places of the run's files: nothing the run
// writes can hold it, a file that cannot be read a second time ends the run
// as a failure, and so do a log and a report that cannot be written. Each run
// has a short time limit, so that a run that waits fails at once.
#include <chrono>
#include <thread>

#include "e2e_fixture.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

const std::string kCannotOpenLog = " Cannot open log file in NewLogFile for debugging.\n";
const std::string kRewindFailed = " Fseek failed doing SEEK_SET 0 in NumOfLines.\n";
const std::string kCannotBeReadTwice =
    "Cannot be read a second time (a pipe or a FIFO); save it to a file first\n";

class PipesAndDevices : public ZelkrunTest {
 protected:
  void SetUp() override {
    ZelkrunTest::SetUp();
    timeLimit = std::chrono::seconds(10);
  }
};

#ifndef _WIN32
// Writes bytes into the FIFO at path once a reader has opened it, waiting for
// one no longer than the runs' time limit: the feeder never outlives its test.
std::thread FeedFifo(const fs::path& path, std::string bytes) {
  return std::thread([path, bytes] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int fd = -1;
    while ((fd = open(path.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (fd < 0) return;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    (void)!write(fd, bytes.data(), bytes.size());
    close(fd);
  });
}
#endif

TEST_F(PipesAndDevices, ALogThatWouldWaitIsRefusedAtOnce) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a FIFO";
#else
  const fs::path fifo = work / "log.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  ProcessResult result = Run({WriteToDo("logfile," + fifo.string() + "\nversion\n")});
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.out, kCannotOpenLog);
  EXPECT_EQ(result.err,
            "zelkrun: opening the log file: '" + fifo.string() + "': Not a regular file\n");
  EXPECT_EQ(Log(), LogHead(DebugPath()) + FailedSwitchLines(fifo.string(), "Not a regular file") +
                       VersionLines() + EndLines());
  EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);

  // The default log a FIFO: no log, and the run goes on untraced.
  fs::remove(install / "zelklog.txt");
  ASSERT_EQ(mkfifo(DebugPath().c_str(), 0666), 0);
  WriteConfig({"Definition,old"});
  result = Run({WriteToDo("configure\nDefinition,new\nENDconfigure\n")});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, " Cannot open default debug file '" + DebugPath() +
                            "' for writting.\n argv[0] = '" + ZelkrunPath().string() +
                            "'.\n ZELKPATH = '" + InstallPrefix() +
                            "'.\n DEBUGFILE = 'zelklog.txt'.\n");
  EXPECT_EQ(result.err,
            "zelkrun: opening the debug log: '" + DebugPath() + "': Not a regular file\n");
  EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), ScrambledConfig({"Definition,new"}));
  EXPECT_EQ(fs::symlink_status(DebugPath()).type(), fs::file_type::fifo);
#endif
}

TEST_F(PipesAndDevices, ADeviceThatOpensAtOnceStaysALog) {
#ifdef _WIN32
  GTEST_SKIP() << "needs /dev/null";
#else
  ProcessResult result = Run({WriteToDo("logfile,/dev/null\nversion\n")});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(fs::exists(DebugPath()));
  EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
#endif
}

// The notice stays, nothing is done, and the run fails with the reason.
TEST_F(PipesAndDevices, AFileThatCannotBeReadTwiceEndsTheRunAsAFailure) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a FIFO";
#else
  const fs::path fifo = work / "config.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  const std::vector<std::string> oldConfig{"Definition,video,variant,program",
                                           "video,default,client"};
  WriteConfig(oldConfig);
  InstallClient("client");
  const std::string todo = WriteToDo("configfile," + fifo.string() +
                                     "\nstart\nvideo\nvideo,default\ndecryptConfigurationFile\n"
                                     "configure\nDefinition,new\nENDconfigure\n");
  std::thread feeder = FeedFifo(fifo, ScrambledConfig(oldConfig));
  ProcessResult result = Run({todo});
  feeder.join();
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, kRewindFailed);
  EXPECT_EQ(result.err, "zelkrun: reading the configuration file: '" + fifo.string() +
                            "': " + kCannotBeReadTwice);
  EXPECT_EQ(Log(),
            LogHead(DebugPath()) + ToDoReadLines() +
                Crlf("\n Config File = '" + fifo.string() + "'\n\n") +
                Crlf(" Inside OpenConfigFile.\n\n Using config file path: '" + fifo.string() +
                     "'.\n\n Outside OpenConfigFile.\n Inside CreateTable.\n"
                     " Inside NumOfLines.\n"));
  EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), ScrambledConfig(oldConfig));
  EXPECT_FALSE(fs::exists(install / "zelkconfDECOD.txt"));
  EXPECT_TRUE(Records("client").empty());

  // The to-do file itself from a FIFO, in a dry run too.
  const fs::path todoFifo = work / "todo.fifo";
  ASSERT_EQ(mkfifo(todoFifo.c_str(), 0666), 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{todoFifo.string()}, {"--dry-run", todoFifo.string()}}) {
    std::thread todoFeeder = FeedFifo(todoFifo, "configure\nDefinition,new\nENDconfigure\n");
    result = Run(args);
    todoFeeder.join();
    EXPECT_EQ(result.exitStatus, 1) << args[0];
    EXPECT_NE(result.out.find(kRewindFailed), std::string::npos) << args[0];
    EXPECT_EQ(result.err,
              "zelkrun: reading the to-do file: '" + todoFifo.string() + "': " + kCannotBeReadTwice)
        << args[0];
    EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), ScrambledConfig(oldConfig)) << args[0];
  }
#endif
}

TEST_F(PipesAndDevices, ALogThatCannotBeClosedWholeIsNamedWithTheReason) {
#ifdef _WIN32
  GTEST_SKIP() << "a cap on written files and /dev/full are POSIX matters";
#else
  struct Case {
    const char* what;
    bool deviceLog;  // the default log a link to /dev/full
    std::uint64_t fileSizeLimit;
    std::string reason;
  };
  const Case cases[] = {
      {"a device that fails every write", true, 0, "No space left on device"},
      {"a full device", false, 300, "File too large"},
  };
  for (const Case& c : cases) {
    fs::remove(install / "zelklog.txt");
    if (c.deviceLog) fs::create_symlink("/dev/full", install / "zelklog.txt");
    fileSizeLimit = c.fileSizeLimit;
    ProcessResult result = Run({WriteToDo("version\n")});
    fileSizeLimit = 0;
    EXPECT_EQ(result.exitStatus, PlatformStatus(-1)) << c.what;
    EXPECT_EQ(result.out, "") << c.what;
    EXPECT_EQ(result.err,
              "zelkrun: closing the debug log: '" + DebugPath() + "': " + c.reason + "\n")
        << c.what;
  }
#endif
}

TEST_F(PipesAndDevices, ADryRunWhoseReportCannotBeWrittenFails) {
#ifdef _WIN32
  GTEST_SKIP() << "needs /dev/full";
#else
  WriteConfig({"Definition,old"});
  outputTo = "/dev/full";
  const std::string todo = WriteToDo("version\nconfigure\nDefinition,new\nENDconfigure\n");
  ProcessResult dry = Run({"--dry-run", todo});
  ProcessResult help = Run({"--help"});
  EXPECT_EQ(dry.exitStatus, 1);
  EXPECT_EQ(help.exitStatus, 1);
  EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), ScrambledConfig({"Definition,old"}));
#endif
}

}  // namespace
