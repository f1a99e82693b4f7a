// Runs that are interrupted or killed while they replace a file: the file is
// always the old one or the whole new one, and a temporary file stays only
// after a kill that no process can catch (POSIX only: signals, inotify).
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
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
  std::vector<std::string> lines{"Definition,new"};
  for (int i = 0; i < 15000; ++i) lines.push_back(head + std::to_string(i) + std::string(60, 'x'));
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
    rebuildToDo = WriteToDo(BlockOf(ManyLines("rebuilt ")), "rebuild.txt");
    copyToDo = WriteToDo("decryptConfigurationFile\n", "copy.txt");
    sourceConfig = ScrambledConfig(ManyLines("kept "));
    oldConfig = ScrambledConfig(kOldConfig);
    rebuiltConfig = ScrambledConfig(ManyLines("rebuilt "));
  }

  // Puts the old files in place for a run of todo, and says what it replaces.
  Replacement Prepare(const std::string& todo) {
    for (const fs::path& temp : TemporaryFiles(install)) fs::remove(temp);
    WriteBytes(install / "zelkconfDECOD.txt", kOldCopy);
    if (todo == copyToDo) {
      WriteBytes(install / "zelkconf.txt", sourceConfig);
      return {"the decoded copy", install / "zelkconfDECOD.txt", kOldCopy, DecodedCopy()};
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

  pid_t Start(const std::string& todo) {
    return SpawnProcess(ZelkrunPath(), {ZelkrunPath().string(), todo}, work, root);
  }

  std::string rebuildToDo;
  std::string copyToDo;
  std::string sourceConfig;  // stored, as the decoded copy reads it
  std::string oldConfig;
  std::string rebuiltConfig;
  std::string decodedCopy;
};

// Waits, on an inotify descriptor watching the install folder, until a
// temporary file is created there; false when none comes within the time.
bool AwaitTemporaryFile(int watch) {
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  alignas(inotify_event) char buffer[4096];
  while (Clock::now() < deadline) {
    pollfd ready{watch, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    ssize_t count = read(watch, buffer, sizeof buffer);
    for (ssize_t at = 0; at < count;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && IsTemporaryName(event->name)) return true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return false;
}

// Each interruption that comes while a temporary file stands removes it and
// ends the run by its own signal; the file replaced is the old one.
TEST_F(Interruptions, ASignalWhileTheTemporaryFileStandsRemovesIt) {
  int landedDuring = 0;
  for (const std::string& todo : {rebuildToDo, copyToDo}) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
      const Replacement replaced = Prepare(todo);
      SCOPED_TRACE(std::string(replaced.what) + ", signal " + std::to_string(signal));
      int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
      ASSERT_GE(watch, 0);
      ASSERT_GE(inotify_add_watch(watch, install.c_str(), IN_CREATE), 0);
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
