// Runs that are interrupted or killed while they replace a file: the file is
// always the old one or the whole new one, and a temporary file stays only
// after a kill that no process can catch (POSIX only: signals, inotify). A
// write that a closed pipe or a file-size limit makes fail takes the run's
// failure path and leaves no temporary file either.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <thread>

#include "e2e_fixture.h"
#include "run_process_posix.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<std::string> kOldConfig{"Definition,old,variant,program,size"};
const std::string kOldCopy = "an older decoded copy\r\n";

// Lines enough that writing them takes a while: about 1 MB.
std::vector<std::string> ManyLines(const char* head) {
  // A configuration that checks clean, then comment lines: stored all the
  // same, and no rows for the checks of the block to warn of.
  std::vector<std::string> lines{"Definition,new,variant,program", "new,default,zelkrun"};
  for (int i = 0; i < 15000; ++i)
    lines.push_back("# " + (head + std::to_string(i)) + std::string(60, 'x'));
  return lines;
}

std::string BlockOf(const std::vector<std::string>& lines) {
  std::string block = "configure\n";
  for (const std::string& line : lines) block += line + "\n";
  return block + "ENDconfigure\n";
}

bool IsTemporaryName(const std::string& name) {
  return name.size() == 25 && name.rfind("zelk-", 0) == 0 && name.ends_with(".tmp");
}

std::vector<fs::path> TemporaryFiles(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (IsTemporaryName(entry.path().filename().string())) found.push_back(entry.path());
  return found;
}

// What a run replaces, and the bytes it holds before and after.
struct Replacement {
  const char* what;
  fs::path file;
  std::string oldBytes;
  std::string newBytes;
};

class Interruptions : public ZelkrunTest {
 protected:
  void SetUp() override {
    ZelkrunTest::SetUp();
    // SIGQUIT and SIGXFSZ end a run with a core dump, which is not wanted here.
    rlimit noCore{0, 0};
    getrlimit(RLIMIT_CORE, &noCore);
    noCore.rlim_cur = 0;
    setrlimit(RLIMIT_CORE, &noCore);
    rebuildToDo = WriteToDo(BlockOf(ManyLines("rebuilt ")), "rebuild.txt");
    copyToDo = WriteToDo("decryptConfigurationFile\n", "copy.txt");
    sourceConfig = ScrambledConfig(ManyLines("kept "));
    oldConfig = ScrambledConfig(kOldConfig);
    rebuiltConfig = ScrambledConfig(ManyLines("rebuilt "));
  }

  // Puts the old files in place for a run of todo, and says what it replaces.
  Replacement Prepare(const std::string& todo) {
    for (const fs::path& temp : TemporaryFiles(install)) fs::remove(temp);
    // Learnt first: learning it writes a copy.
    const std::string newCopy = todo == copyToDo ? DecodedCopy() : "";
    WriteBytes(install / "zelkconfDECOD.txt", kOldCopy);
    if (todo == copyToDo) {
      WriteBytes(install / "zelkconf.txt", sourceConfig);
      return {"the decoded copy", install / "zelkconfDECOD.txt", kOldCopy, newCopy};
    }
    WriteBytes(install / "zelkconf.txt", oldConfig);
    return {"the rebuild", install / "zelkconf.txt", oldConfig, rebuiltConfig};
  }

  // The copy a run writes of sourceConfig, learnt once from a run left alone.
  std::string DecodedCopy() {
    if (decodedCopy.empty()) {
      WriteBytes(install / "zelkconf.txt", sourceConfig);
      Run({copyToDo});
      decodedCopy = ReadBytes(install / "zelkconfDECOD.txt");
    }
    return decodedCopy;
  }

  pid_t Start(const std::string& todo, std::uint64_t fileSizeLimit = 0,
              const SpawnExtras& extras = {}) {
    return SpawnProcess(ZelkrunPath(), {ZelkrunPath().string(), todo}, work, root, fileSizeLimit,
                        {}, {}, extras);
  }

  std::string rebuildToDo;
  std::string copyToDo;
  std::string sourceConfig;  // stored, as the decoded copy reads it
  std::string oldConfig;
  std::string rebuiltConfig;
  std::string decodedCopy;
};

// Waits, on an inotify descriptor watching the install folder, until the
// count-th temporary file is created there; false when it does not come
// within the time.
bool AwaitTemporaryFile(int watch, int count = 1) {
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  alignas(inotify_event) char buffer[4096];
  int seen = 0;
  while (Clock::now() < deadline) {
    pollfd ready{watch, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    ssize_t length = read(watch, buffer, sizeof buffer);
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && IsTemporaryName(event->name) && ++seen == count) return true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return false;
}

// An inotify descriptor that sees the files created in folder.
int WatchCreations(const fs::path& folder) {
  int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch >= 0 && inotify_add_watch(watch, folder.c_str(), IN_CREATE) < 0) {
    close(watch);
    return -1;
  }
  return watch;
}

std::string Describe(int status) {
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  return "exited with " + std::to_string(WEXITSTATUS(status));
}

// Each interruption that comes while a temporary file stands removes it and
// ends the run by its own signal; the file replaced is the old one.
TEST_F(Interruptions, ASignalWhileTheTemporaryFileStandsRemovesIt) {
  int landedDuring = 0;
  for (const std::string& todo : {rebuildToDo, copyToDo}) {
    // SIGPIPE and SIGXFSZ sent by another process, not brought on by a write.
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ}) {
      const Replacement replaced = Prepare(todo);
      SCOPED_TRACE(std::string(replaced.what) + ", signal " + std::to_string(signal));
      const int watch = WatchCreations(install);
      ASSERT_GE(watch, 0);
      const pid_t pid = Start(todo);
      const bool created = AwaitTemporaryFile(watch);
      kill(pid, signal);
      const int status = WaitForProcess(pid, ZelkrunPath());
      close(watch);
      ASSERT_TRUE(created);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
      EXPECT_EQ(TemporaryFiles(install), std::vector<fs::path>{});
      // A signal that came after the rename finds the new file in place.
      const std::string bytes = ReadBytes(replaced.file);
      EXPECT_TRUE(bytes == replaced.oldBytes || bytes == replaced.newBytes);
      landedDuring += bytes == replaced.oldBytes;
    }
  }
  // The signal follows the creation within microseconds, the rename
  // milliseconds later: a test where none came in between would show nothing.
  EXPECT_GT(landedDuring, 0);
}

// A run that replaces two files, the decoded copy and then the configuration:
// a signal during the second replacement removes its temporary file too.
TEST_F(Interruptions, ASignalDuringTheSecondReplacementOfARunRemovesItsFile) {
  const std::string todo = WriteToDo("decryptConfigurationFile\n" + BlockOf(ManyLines("rebuilt ")),
                                     "both.txt");
  int landedDuring = 0;
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    const Replacement replaced = Prepare(rebuildToDo);
    const int watch = WatchCreations(install);
    ASSERT_GE(watch, 0);
    const pid_t pid = Start(todo);
    const bool created = AwaitTemporaryFile(watch, 2);
    kill(pid, signal);
    const int status = WaitForProcess(pid, ZelkrunPath());
    close(watch);
    ASSERT_TRUE(created);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << Describe(status);
    EXPECT_EQ(TemporaryFiles(install), std::vector<fs::path>{});
    EXPECT_EQ(ReadBytes(install / "zelkconfDECOD.txt"), "Definition,old,variant,program,size\r\n");
    const std::string bytes = ReadBytes(replaced.file);
    EXPECT_TRUE(bytes == replaced.oldBytes || bytes == replaced.newBytes);
    landedDuring += bytes == replaced.oldBytes;
  }
  EXPECT_GT(landedDuring, 0);
}

// A write of the replacement beyond a file-size limit, with SIGXFSZ at its
// default action: the write fails, and the run ends as it does on a full
// device, the old file kept and no temporary file left.
TEST_F(Interruptions, AFileSizeLimitFailsTheWriteAndTheRunRemovesItsFile) {
  for (const std::string& todo : {rebuildToDo, copyToDo}) {
    const Replacement replaced = Prepare(todo);
    SCOPED_TRACE(replaced.what);
    const int status = WaitForProcess(Start(todo, 64 * 1024, {.fileSizeSignal = true}),
                                      ZelkrunPath());
    // The rebuild's failure ends the run, the decoded copy's is a task not done.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == (todo == rebuildToDo ? 1 : 3))
        << Describe(status);
    EXPECT_EQ(TemporaryFiles(install), std::vector<fs::path>{});
    EXPECT_TRUE(ReadBytes(replaced.file) == replaced.oldBytes);
    EXPECT_NE(ReadBytes(root / "stderr.bin").find("': File too large\n"), std::string::npos)
        << ReadBytes(root / "stderr.bin");
  }
}

// Standard error a pipe that nobody reads any more, and a line for it while
// the temporary file stands (the configfile row's target refused, the default
// location already begun): the line is lost, the rebuild goes on, and no
// temporary file is left.
TEST_F(Interruptions, StandardErrorToAClosedPipeLeavesNoTemporaryFile) {
  const std::string todo =
      WriteToDo("configfile," + (root / "missing" / "zelkconf.txt").string() + "\n" +
                    BlockOf(ManyLines("rebuilt ")),
                "refused.txt");
  const Replacement replaced = Prepare(rebuildToDo);
  int closedPipe[2];
  ASSERT_EQ(pipe(closedPipe), 0);
  close(closedPipe[0]);
  const pid_t pid = Start(todo, 0, {.standardError = closedPipe[1]});
  close(closedPipe[1]);
  const int status = WaitForProcess(pid, ZelkrunPath());
  EXPECT_FALSE(WIFSIGNALED(status)) << Describe(status);
  EXPECT_EQ(TemporaryFiles(install), std::vector<fs::path>{});
  EXPECT_TRUE(ReadBytes(replaced.file) == replaced.newBytes);
}

// Kills at random instants over the whole of a run: the file replaced is
// byte for byte the old one or the new one after every kill.
TEST_F(Interruptions, AKillAtAnyInstantLeavesTheOldFileOrTheNew) {
  struct Case {
    std::string todo;
    bool hardLinked;  // the target has a second name, which must keep the old file
    int kills;
  };
  const Case cases[] = {
      {rebuildToDo, false, 200}, {rebuildToDo, true, 100}, {copyToDo, false, 100}};
  std::mt19937 random(20261218);
  int duringAll = 0;
  for (const Case& c : cases) {
    const fs::path otherName = work / "other-name";
    auto prepare = [&] {
      Replacement replaced = Prepare(c.todo);
      fs::remove(otherName);
      if (c.hardLinked) fs::create_hard_link(replaced.file, otherName);
      return replaced;
    };
    // The length of an undisturbed run, the longest of a few.
    Clock::duration length{};
    for (int i = 0; i < 5; ++i) {
      const Replacement replaced = prepare();
      const auto start = Clock::now();
      const int status = WaitForProcess(Start(c.todo), ZelkrunPath());
      length = std::max(length, Clock::now() - start);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      ASSERT_TRUE(ReadBytes(replaced.file) == replaced.newBytes);
    }
    std::uniform_int_distribution<long long> instant(
        0, std::chrono::duration_cast<std::chrono::microseconds>(length).count());
    int before = 0, during = 0, after = 0, neither = 0, otherNameChanged = 0;
    const char* what = "";
    for (int i = 0; i < c.kills; ++i) {
      const Replacement replaced = prepare();
      what = replaced.what;
      const pid_t pid = Start(c.todo);
      std::this_thread::sleep_for(std::chrono::microseconds(instant(random)));
      kill(pid, SIGKILL);
      WaitForProcess(pid, ZelkrunPath());
      const std::string bytes = ReadBytes(replaced.file);
      const bool tempLeft = !TemporaryFiles(install).empty();
      if (bytes == replaced.newBytes) {
        ++after;
      } else if (bytes == replaced.oldBytes) {
        ++(tempLeft ? during : before);
      } else {
        ++neither;
      }
      // Compared, not shown: the files are megabytes.
      if (c.hardLinked && ReadBytes(otherName) != replaced.oldBytes) ++otherNameChanged;
    }
    std::printf(
        "%s%s: %d kills over runs of %lld ms: %d before the write, %d during, %d after, "
        "%d neither the old file nor the new\n",
        what, c.hardLinked ? " of a hard-linked target" : "", c.kills,
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(length).count()),
        before, during, after, neither);
    EXPECT_EQ(neither, 0) << what;
    EXPECT_EQ(otherNameChanged, 0) << what;
    duringAll += during;
  }
  // Instants over the whole runs hit the writes too, or the test shows nothing.
  EXPECT_GT(duringAll, 0);
}

}  // namespace
