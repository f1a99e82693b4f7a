// FIFOs, pipes and devices in the places of the run's files: nothing the run
// writes can hold it, a file that cannot be read a second time ends the run
// as a failure, and so do a log and a report that cannot be written, each
// with its line on standard error. Each run has a short time limit, so that a
// run that waits fails at once.
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_fixture.h"
#include "test_devices.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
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
  result = Run({WriteToDo(
      "configure\nDefinition,new,variant,program\nnew,default,zelkrun\nENDconfigure\n")});
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.out, NoLogLines());
  EXPECT_EQ(result.err,
            "zelkrun: opening the debug log: '" + DebugPath() + "': Not a regular file\n");
  EXPECT_EQ(ReadBytes(install / "zelkconf.txt"),
            ScrambledConfig({"Definition,new,variant,program", "new,default,zelkrun"}));
  EXPECT_EQ(fs::symlink_status(DebugPath()).type(), fs::file_type::fifo);
#endif
}

TEST_F(PipesAndDevices, ADeviceThatOpensAtOnceStaysALog) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a device such as /dev/null";
#else
  const fs::path null = root / "null";
  if (std::string why = MakeTestDevice(null, TestDevice::kNull); !why.empty()) GTEST_SKIP() << why;
  ProcessResult result = Run({WriteToDo("logfile," + null.string() + "\nversion\n")});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(fs::exists(DebugPath()));
  EXPECT_EQ(fs::status(null).type(), fs::file_type::character);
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
  const std::string todo =
      WriteToDo("configfile," + fifo.string() +
                "\nstart\nvideo\nvideo,default\ndecryptConfigurationFile\n"
                "configure\nDefinition,new,variant,program\nnew,default,zelkrun\nENDconfigure\n");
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
    std::thread todoFeeder = FeedFifo(
        todoFifo, "configure\nDefinition,new,variant,program\nnew,default,zelkrun\nENDconfigure\n");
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
    bool deviceLog;  // the default log a link to a full device
    std::uint64_t fileSizeLimit;
    std::string reason;
  };
  const Case cases[] = {
      {"a device that fails every write", true, 0, "No space left on device"},
      {"a full device", false, 300, "File too large"},
  };
  if (std::string why = MakeTestDevice(root / "full", TestDevice::kFull); !why.empty()) {
    GTEST_SKIP() << why;
  }
  for (const Case& c : cases) {
    fs::remove(install / "zelklog.txt");
    if (c.deviceLog) fs::create_symlink(root / "full", install / "zelklog.txt");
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

TEST_F(PipesAndDevices, AnAnswerThatCannotBeWrittenFailsAndSaysWhy) {
#ifdef _WIN32
  GTEST_SKIP() << "needs /dev/full";
#else
  if (std::string why = MakeTestDevice(root / "full", TestDevice::kFull); !why.empty()) {
    GTEST_SKIP() << why;
  }
  WriteConfig({"Definition,old"});
  outputTo = root / "full";
  const std::string todo = WriteToDo(
      "version\nconfigure\nDefinition,new,variant,program\nnew,default,zelkrun\nENDconfigure\n");
  // Each answer that did not reach its reader fails, and standard error says why.
  const std::string err =
      "zelkrun: writing the output: 'standard output': " + std::string(std::strerror(ENOSPC)) +
      "\n";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--dry-run", todo},
                                               {"--help"},
                                               {"--version"},
                                               {"--show-config"},
                                               {"--check-config"}}) {
    ProcessResult result = Run(args);
    EXPECT_EQ(result.exitStatus, 1) << args[0];
    EXPECT_EQ(result.err, err) << args[0];
  }
  EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), ScrambledConfig({"Definition,old"}));
#endif
}

// A device as the to-do file or the configuration is no file to read: it
// could be read for ever (/dev/zero), and is refused at once.
TEST_F(PipesAndDevices, ADeviceToReadIsRefusedAsNotARegularFile) {
  struct Case {
    std::string what;
    std::string toDo;  // the to-do file's path, or its rows when writeToDo
    bool writeToDo;
    std::string out;
    std::string err;
  };
  const std::string kStart = "start\nvideo\nvideo,default\n";
  auto refusedToDo = [](const std::string& device) {
    return Case{"the to-do file " + device, device, false, " Cannot open file in Open2DoFile.\n",
                "zelkrun: opening the to-do file: '" + device + "': Not a regular file\n"};
  };
  auto refusedConfig = [&](const std::string& device) {
    return Case{"a configfile row naming " + device, "configfile," + device + "\n" + kStart, true,
                " Cannot open configFile in OpenConfigFile.\n",
                "zelkrun: reading the configuration file: '" + device + "': Not a regular file\n"};
  };
#ifdef _WIN32
  const std::vector<Case> cases = {refusedToDo("NUL"), refusedConfig("NUL")};
#else
  const std::string zero = (root / "zero").string();
  const std::string null = (root / "null").string();
  for (const auto& [path, device] :
       {std::pair{zero, TestDevice::kZero}, {null, TestDevice::kNull}}) {
    if (std::string why = MakeTestDevice(path, device); !why.empty()) GTEST_SKIP() << why;
  }
  const std::vector<Case> cases = {refusedToDo(zero),
                                   refusedToDo(null),
                                   refusedConfig(zero),
                                   {"the default configuration a link to a zero device", kStart,
                                    true, " Cannot open configFile in OpenConfigFile.\n",
                                    "zelkrun: reading the configuration file: '" + InstallPrefix() +
                                        "zelkconf.txt': Not a regular file\n"}};
  fs::create_symlink(zero, install / "zelkconf.txt");
#endif
  for (const Case& c : cases) {
    ProcessResult result = Run({c.writeToDo ? WriteToDo(c.toDo) : c.toDo});
    EXPECT_EQ(result.exitStatus, 1) << c.what;
    EXPECT_EQ(result.out, ConsoleText(c.out)) << c.what;
    EXPECT_EQ(result.err, ConsoleText(c.err)) << c.what;
  }
}

#ifndef _WIN32
// Holds a read lease on the file at path, as an NFS delegation or a Samba
// oplock would, and gives it up a while after another process asks to write
// it: leaseBroken tells whether one asked.
class LeaseHolder {
 public:
  explicit LeaseHolder(const fs::path& path) : fd_(open(path.c_str(), O_RDONLY)) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGIO, &ignore, &saved_);
    if (fd_ >= 0 && fcntl(fd_, F_SETLEASE, F_RDLCK) != 0) refusal_ = std::strerror(errno);
    if (fd_ < 0) refusal_ = std::strerror(errno);
    if (!refusal_.empty()) return;
    holder_ = std::thread([this] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (fcntl(fd_, F_GETLEASE) == F_RDLCK && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      leaseBroken = fcntl(fd_, F_GETLEASE) != F_RDLCK;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      fcntl(fd_, F_SETLEASE, F_UNLCK);
    });
  }
  ~LeaseHolder() {
    if (holder_.joinable()) holder_.join();
    if (fd_ >= 0) close(fd_);
    sigaction(SIGIO, &saved_, nullptr);
  }
  // Why the kernel or the file system gives no lease here; empty when held.
  const std::string& refusal() const { return refusal_; }
  void Join() {
    if (holder_.joinable()) holder_.join();
  }
  bool leaseBroken = false;

 private:
  int fd_;
  std::string refusal_;
  struct sigaction saved_ {};
  std::thread holder_;
};
#endif

#ifndef _WIN32
const fs::path kUnshare = "/usr/bin/unshare";

// The arguments that run a program in a mount namespace of its own with an
// empty /proc, as in a chroot that has none; empty when no such namespace
// can be had here, or when the sanitizers' runtime, which reads /proc
// itself, is built in.
std::vector<std::string> WithoutProc(const fs::path& root) {
  const std::string script = "mount -t tmpfs none /proc && exec \"$0\" \"$@\"";
#ifdef __SANITIZE_ADDRESS__
  return {};
#endif
  if (!fs::exists(kUnshare)) return {};
  for (const char* flags : {"-m", "-rm"}) {
    std::vector<std::string> argv{"unshare", flags, "--propagation", "private", "sh", "-c", script};
    std::vector<std::string> probe = argv;
    probe.insert(probe.end(), {"/bin/sh", "-c", "test ! -e /proc/self"});
    if (RunProcess(kUnshare, probe, root, root).exitStatus == 0) return argv;
  }
  return {};
}
#endif

// A file another process holds a lease on is written once the lease is
// broken, as every program waits for it: not passed over as one that cannot
// be opened. Also where no /proc is mounted, through which a file is opened
// again once its kind is known.
TEST_F(PipesAndDevices, AFileUnderALeaseIsWaitedForAndWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "leases are a Linux matter";
#else
  timeLimit = std::chrono::seconds(20);
  const fs::path target = work / "leased.txt";
  WriteConfig({"Definition,old"});
  struct Case {
    const char* what;
    std::string toDo;
    bool withoutProc;
  };
  const std::string logTo = "logfile," + target.string() + "\nversion\n";
  const std::string rebuild =
      "configfile," + target.string() +
      "\nconfigure\nDefinition,new,variant,program\nnew,default,zelkrun\nENDconfigure\n";
  const Case cases[] = {
      {"the log a logfile row names", logTo, false},
      {"the configuration a configfile row names", rebuild, false},
      {"the log a logfile row names, no /proc", logTo, true},
      {"the configuration a configfile row names, no /proc", rebuild, true},
  };
  const std::vector<std::string> withoutProc = WithoutProc(root);
  for (const Case& c : cases) {
    if (c.withoutProc && withoutProc.empty()) {
      std::cout << "[ SKIPPED  ] " << c.what << ": no mount namespace here, or sanitizers\n";
      continue;
    }
    WriteBytes(target, "held\n");
    WriteConfig({"Definition,old"});
    const std::string todo = WriteToDo(c.toDo);
    LeaseHolder lease(target);
    if (!lease.refusal().empty()) GTEST_SKIP() << "no lease here: " << lease.refusal();
    ProcessResult result;
    if (c.withoutProc) {
      std::vector<std::string> argv = withoutProc;
      argv.insert(argv.end(), {ZelkrunPath().string(), todo});
      result = RunProcess(kUnshare, argv, work, root, 0, {}, timeLimit);
    } else {
      result = Run({todo});
    }
    lease.Join();
    EXPECT_TRUE(lease.leaseBroken) << c.what;
    EXPECT_EQ(result.exitStatus, 0) << c.what;
    EXPECT_EQ(result.out, "") << c.what;
    EXPECT_EQ(result.err, "") << c.what;
    const std::string written = ReadBytes(target);
    if (c.toDo.starts_with("logfile")) {
      EXPECT_TRUE(written.starts_with(LogHead(DebugPath()))) << c.what;
      EXPECT_TRUE(written.ends_with(EndLines())) << c.what;
    } else {
      EXPECT_EQ(written, ScrambledConfig({"Definition,new,variant,program", "new,default,zelkrun"}))
          << c.what;
      EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), ScrambledConfig({"Definition,old"}));
    }
  }
#endif
}

}  // namespace
