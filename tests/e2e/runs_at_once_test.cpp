// Runs at once from one install folder behave as if one ran after the
// other: each log file holds one run's whole trace, a moved log is its own
// run's, and no default log is lost; a run that holds the log past the wait
// leaves the next one to go on without a log.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "e2e_fixture.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// How long a run waits for another that holds its log, as docs/reliability.md
// states it.
constexpr auto kWait = std::chrono::seconds(20);

// Each run names a configuration file of its own, which its trace shows: a
// log tells whose it is. The comment rows make a run take long enough for
// the others to meet it.
std::string ToDoOf(const std::string& id, const std::string& logFile) {
  std::string todo = logFile.empty() ? "" : "logfile," + logFile + "\n";
  todo += "configfile,cfg-" + id + "\n";
  for (int i = 0; i < 300; ++i) todo += "# a row that is no request\n";
  return todo;
}

class RunsAtOnce : public ZelkrunTest {
 protected:
  // The whole trace of the run of ToDoOf(id, logFile).
  std::string TraceOf(const std::string& id, bool switched) const {
    const std::string scan = Crlf("\n Config File = 'cfg-" + id + "'\n\n");
    if (!switched) return LogHead(DebugPath()) + ToDoReadLines() + scan + EndLines();
    return LogHead(DebugPath()) + LinesToLogSwitch() + SwitchLines(DebugPath()) + scan + EndLines();
  }

  // Starts zelkrun on the to-do file at todo in a thread of its own, its
  // output captured in a folder of its own.
  std::future<ProcessResult> Start(const std::string& todo, const std::string& id) {
    const fs::path capture = root / ("capture-" + id);
    fs::create_directories(capture);
    const std::vector<std::string> argv{ZelkrunPath().string(), todo};
    return std::async(std::launch::async, [this, argv, capture] {
      // Wine under load now and then fails to create a process at all
      // (ERROR_INTERNAL_ERROR): nothing of zelkrun ran, and the start is
      // tried again.
      for (int attempt = 1;; ++attempt) {
        try {
          return RunProcess(ZelkrunPath(), argv, work, capture, 0, {}, timeLimit, {});
        } catch (const std::runtime_error& error) {
          if (attempt == 5 || !std::string_view(error.what()).starts_with("cannot start")) throw;
          std::this_thread::sleep_for(std::chrono::milliseconds(50 * attempt));
        }
      }
    });
  }
};

struct Round {
  int plain;   // runs that keep the default log
  int own;     // runs that move it to a file of their own
  int shared;  // runs that move it to one file they all name
};

TEST_F(RunsAtOnce, EachLogHoldsOneRunsWholeTrace) {
  const Round rounds[] = {{12, 0, 0}, {4, 5, 3}, {0, 8, 4}, {6, 6, 0}, {12, 0, 0}, {4, 4, 4}};
  int round = 0;
  for (const Round& r : rounds) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove(DebugPath());
    const std::string shared = (work / ("shared-" + std::to_string(round) + ".log")).string();
    struct Started {
      std::string id;
      std::string logFile;  // empty: the default log
      std::future<ProcessResult> result;
    };
    std::vector<Started> runs;
    for (int i = 0; i < r.plain + r.own + r.shared; ++i) {
      const std::string id = std::to_string(round) + "-" + std::to_string(i);
      std::string logFile;
      if (i >= r.plain) logFile = i < r.plain + r.own ? (work / (id + ".log")).string() : shared;
      const std::string todo = WriteToDo(ToDoOf(id, logFile), "todo-" + id + ".txt");
      runs.push_back({id, logFile, {}});
      runs.back().result = Start(todo, id);
    }
    std::vector<std::string> plainTraces, sharedTraces;
    for (Started& run : runs) {
      ProcessResult result = run.result.get();
      EXPECT_EQ(result.exitStatus, 0) << run.id;
      EXPECT_EQ(result.out, "") << run.id;
      EXPECT_EQ(result.err, "") << run.id;
      if (run.logFile.empty()) {
        plainTraces.push_back(TraceOf(run.id, false));
      } else if (run.logFile == shared) {
        sharedTraces.push_back(TraceOf(run.id, true));
      } else {
        EXPECT_EQ(ReadBytes(run.logFile), TraceOf(run.id, true)) << run.id;
      }
    }
    // A log that several runs wrote holds the whole trace of one of them.
    auto isOneOf = [](const std::string& log, const std::vector<std::string>& traces) {
      return std::find(traces.begin(), traces.end(), log) != traces.end();
    };
    if (!sharedTraces.empty()) {
      EXPECT_TRUE(isOneOf(ReadBytes(shared), sharedTraces)) << ReadBytes(shared);
    }
    if (fs::exists(DebugPath())) {
      EXPECT_TRUE(isOneOf(Log(), plainTraces)) << Log();
    } else {
      // Only a run that moved its log deletes the default log, and one that
      // keeps it after such a run finds it again.
      EXPECT_EQ(r.own + r.shared > 0, true) << "the default log is lost";
    }
    ++round;
  }
}

#ifndef _WIN32
// Writes bytes into the FIFO at path, once a reader has opened it.
void Feed(const fs::path& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY);
  if (fd < 0) return;
  (void)!write(fd, bytes.data(), bytes.size());
  close(fd);
}
#endif

// A run holds the default log while its to-do file, a FIFO, is not fed. The
// next run waits for it; past the wait it goes on without a log, as when the
// log cannot be opened, and leaves the holder's log alone.
TEST_F(RunsAtOnce, ARunThatHoldsTheLogIsWaitedForWithABound) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a FIFO to hold a run; the bound itself is tested in LockForRun's tests";
#else
  const fs::path fifo = work / "todo.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  const std::string waiting = WriteToDo(ToDoOf("w", ""), "waiting.txt");
  struct Case {
    const char* what;
    std::chrono::milliseconds held;
  };
  for (const Case& c : {Case{"held a while", std::chrono::milliseconds(500)},
                        Case{"held past the wait", std::chrono::milliseconds(21500)}}) {
    SCOPED_TRACE(c.what);
    // The last case's log holds the line waited for below.
    fs::remove(DebugPath());
    std::future<ProcessResult> holder = Start(fifo.string(), "holder");
    // The holder has the log once it waits on the FIFO.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Log().find("Inside Open2DoFile") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(Log().find("Inside Open2DoFile"), std::string::npos);
    const auto started = std::chrono::steady_clock::now();
    std::future<ProcessResult> next = Start(waiting, "next");
    std::this_thread::sleep_for(c.held);
    const std::string heldLog = Log();
    Feed(fifo, "version\n");
    ProcessResult holderResult = holder.get();
    ProcessResult result = next.get();
    const auto took = std::chrono::steady_clock::now() - started;
    // The holder's to-do file cannot be read twice: it fails, with its trace whole.
    EXPECT_EQ(holderResult.exitStatus, 1);
    if (c.held < kWait) {
      EXPECT_EQ(result.exitStatus, 0);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "");
      EXPECT_GE(took, c.held);
      EXPECT_EQ(Log(), TraceOf("w", false));
    } else {
      // The run goes on untraced, a request not done.
      EXPECT_EQ(result.exitStatus, 3);
      EXPECT_EQ(result.out, NoLogLines());
      EXPECT_EQ(result.err, "zelkrun: opening the debug log: '" + DebugPath() +
                                "': Locked by another program for longer than a run waits\n");
      EXPECT_GE(took, kWait);
      EXPECT_TRUE(Log().starts_with(heldLog));
    }
  }
#endif
}

// A run that waited out the lock has no log, yet the default log is still the
// debug log, its holder's: a configfile row naming it is refused as it is
// while the log is open, and the rebuild goes to the default configuration
// instead of replacing the holder's log with a configuration.
TEST_F(RunsAtOnce, TheLogOfTheRunThatHoldsItKeepsItsRoleInTheNext) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a FIFO to hold a run; the roles of a log not open are tested in "
                  "run_files' tests";
#else
  const fs::path fifo = work / "todo.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  WriteBytes(install / "zelkconf.txt", ScrambledConfig({"Definition,old"}));
  const std::string todo = WriteToDo(
      "configfile," + DebugPath() +
          "\nconfigure\nDefinition,new,variant,program\nnew,default,zelkrun\nENDconfigure\n",
      "next.txt");
  std::future<ProcessResult> holder = Start(fifo.string(), "holder");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Log().find("Inside Open2DoFile") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const std::string heldLog = Log();
  ASSERT_NE(heldLog.find("Inside Open2DoFile"), std::string::npos);
  ProcessResult result = Start(todo, "next").get();
  // Checked while the holder still holds its log, which it writes to again
  // once fed.
  const std::string logAfter = Log();
  Feed(fifo, "version\n");
  EXPECT_EQ(holder.get().exitStatus, 1);
  // Untraced: a request not done.
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.out, NoLogLines());
  EXPECT_EQ(result.err, "zelkrun: opening the debug log: '" + DebugPath() +
                            "': Locked by another program for longer than a run waits\n"
                            "zelkrun: replacing the configuration file: '" +
                            DebugPath() + "': Already in use as the debug log\n");
  EXPECT_EQ(logAfter, heldLog);
  EXPECT_TRUE(Log().starts_with(heldLog));
  EXPECT_EQ(ReadBytes(install / "zelkconf.txt"),
            ScrambledConfig({"Definition,new,variant,program", "new,default,zelkrun"}));
#endif
}

// The runs' lock wants a descriptor open for writing: a program that may only
// read the log, holding every lock such a descriptor can take, never holds
// up a run, which keeps its log.
TEST_F(RunsAtOnce, AReaderOfTheLogNeverHoldsUpARun) {
#ifdef _WIN32
  GTEST_SKIP() << "a lock of the open file for writing only: the POSIX lock";
#else
  ASSERT_EQ(Run({WriteToDo("version\n")}).exitStatus, 0);
  const int reader = open(DebugPath().c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(flock(reader, LOCK_EX | LOCK_NB), 0) << std::strerror(errno);
  // Nor can it take the lock that a run takes.
  struct flock write {};
  write.l_type = F_WRLCK;
  write.l_whence = SEEK_SET;
  EXPECT_NE(fcntl(reader, F_OFD_SETLK, &write), 0);
  // A held-up run would wait 20 s for the log and then run without it.
  timeLimit = std::chrono::seconds(8);
  const auto started = std::chrono::steady_clock::now();
  ProcessResult result = Run({WriteToDo("version\n")});
  const auto took = std::chrono::steady_clock::now() - started;
  close(reader);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_LT(took, std::chrono::seconds(5));
  EXPECT_EQ(Log(), LogHead(DebugPath()) + ToDoReadLines() + VersionLines() + EndLines());
#endif
}

}  // namespace
