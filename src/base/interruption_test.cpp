#include "base/interruption.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/file_system.h"
#include "base/stream_text.h"
#include "temp_dir.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace fs = std::filesystem;

namespace {

struct Names {
  fs::path guarded;
  fs::path beside;
};

Names MakeFiles(const fs::path& folder) {
  Names names{folder / "zelk-0123456789abcdef.tmp", folder / "zelkconf.txt"};
  std::ofstream(names.beside, std::ios::binary) << "kept";
  return names;
}

#ifndef _WIN32
// The death statements run in a forked child, which the signal ends; the
// parent looks at what it left.
TEST(InterruptionDeathTest, EachSignalRemovesTheGivenNameOnlyAndEndsTheProcessByIt) {
  // SIGPIPE and SIGXFSZ as another process sends them (raise is not a write).
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ}) {
    SCOPED_TRACE(signal);
    TempDir folder("zelkrun-interruption-");
    const Names names = MakeFiles(folder.path);
    EXPECT_EXIT(
        {
          // SIGQUIT and SIGXFSZ would dump a core.
          rlimit noCore{};
          setrlimit(RLIMIT_CORE, &noCore);
          FileHandle file = CreateExclusive(names.guarded.string()).value;
          std::fputs("part of a file", file.get());
          std::fflush(file.get());
          RegisterTempFile(names.guarded.string());
          std::raise(signal);
        },
        ::testing::KilledBySignal(signal), "");
    EXPECT_FALSE(fs::exists(names.guarded));
    EXPECT_TRUE(fs::exists(names.beside));
  }
}

// A write that a closed pipe or a file-size limit makes fail brings on
// SIGPIPE or SIGXFSZ: the write fails and the process goes on, so that its
// caller takes the failure path, which removes the file.
TEST(InterruptionDeathTest, AWriteThatBringsOnSigpipeOrSigxfszFailsAndTheRunGoesOn) {
  TempDir folder("zelkrun-interruption-");
  const Names names = MakeFiles(folder.path);
  EXPECT_EXIT(
      {
        signal(SIGPIPE, SIG_DFL);
        signal(SIGXFSZ, SIG_DFL);
        FileHandle file = CreateExclusive(names.guarded.string()).value;
        {
          HeldInterruptions held;
          RegisterTempFile(names.guarded.string());
        }
        int closedPipe[2];
        if (pipe(closedPipe) != 0) std::_Exit(10);
        close(closedPipe[0]);
        if (write(closedPipe[1], "x", 1) != -1 || errno != EPIPE) std::_Exit(11);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4;
        setrlimit(RLIMIT_FSIZE, &limit);
        if (write(fileno(file.get()), "12345678", 8) != 4) std::_Exit(12);
        if (write(fileno(file.get()), "9", 1) != -1 || errno != EFBIG) std::_Exit(13);
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(3), "");
  // Nothing removed: that is the failure path's to do.
  EXPECT_TRUE(fs::exists(names.guarded));
}

TEST(InterruptionDeathTest, ASignalHeldBackTakesEffectAtTheRelease) {
  TempDir folder("zelkrun-interruption-");
  const Names names = MakeFiles(folder.path);
  EXPECT_EXIT(
      {
        HoldInterruptions();
        FileHandle file = CreateExclusive(names.guarded.string()).value;
        RegisterTempFile(names.guarded.string());
        std::raise(SIGTERM);
        // Still here: the signal waits for the release.
        std::ofstream(names.guarded.string() + ".held") << "held";
        ReleaseInterruptions();
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_TRUE(fs::exists(names.guarded.string() + ".held"));
  EXPECT_FALSE(fs::exists(names.guarded));
}

TEST(InterruptionDeathTest, AfterUnregisterTheSignalEndsTheProcessAndRemovesNothing) {
  TempDir folder("zelkrun-interruption-");
  const Names names = MakeFiles(folder.path);
  EXPECT_EXIT(
      {
        FileHandle file = CreateExclusive(names.guarded.string()).value;
        RegisterTempFile(names.guarded.string());
        // Another name is not on the list: nothing changes.
        UnregisterTempFile(names.beside.string());
        UnregisterTempFile(names.guarded.string());
        std::raise(SIGINT);
      },
      ::testing::KilledBySignal(SIGINT), "");
  EXPECT_TRUE(fs::exists(names.guarded));
}

// Every file on the list goes, and the exit removes them as a signal does:
// the fatal exit in the middle of a replacement leaves no temporary file.
TEST(InterruptionDeathTest, TheExitAndEachSignalRemoveEveryListedFile) {
  for (bool bySignal : {false, true}) {
    SCOPED_TRACE(bySignal ? "signal" : "exit");
    TempDir folder("zelkrun-interruption-");
    const Names names = MakeFiles(folder.path);
    const fs::path second = folder.path / "zelk-fedcba9876543210.tmp";
    auto listBoth = [&] {
      for (const fs::path& path : {names.guarded, second}) {
        HeldInterruptions held;
        RegisterTempFile(path.string());
        std::ofstream(path) << "part of a file";
      }
    };
    if (bySignal) {
      EXPECT_EXIT((listBoth(), std::raise(SIGTERM)), ::testing::KilledBySignal(SIGTERM), "");
    } else {
      EXPECT_EXIT((listBoth(), std::exit(1)), ::testing::ExitedWithCode(1), "");
    }
    EXPECT_FALSE(fs::exists(names.guarded));
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(fs::exists(names.beside));
  }
}

// A child forked from the process finds its parent's list and ends without
// touching it, by a signal or by its exit; its own files it removes.
TEST(InterruptionDeathTest, AForkedChildNeverRemovesItsParentsFile) {
  TempDir folder("zelkrun-interruption-");
  const Names names = MakeFiles(folder.path);
  const fs::path childs = folder.path / "zelk-fedcba9876543210.tmp";
  {
    HeldInterruptions held;
    RegisterTempFile(names.guarded.string());
    std::ofstream(names.guarded) << "the parent's";
  }
  auto listChilds = [&] {
    HeldInterruptions held;
    RegisterTempFile(childs.string());
    std::ofstream(childs) << "the child's";
  };
  EXPECT_EXIT(std::raise(SIGTERM), ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT((listChilds(), std::raise(SIGINT)), ::testing::KilledBySignal(SIGINT), "");
  EXPECT_TRUE(fs::exists(names.guarded));
  EXPECT_FALSE(fs::exists(childs));
  HeldInterruptions held;
  fs::remove(names.guarded);
  UnregisterTempFile(names.guarded.string());
}

// A run started with a signal ignored (nohup, a background job) is not ended
// by it while a temporary file stands either.
TEST(InterruptionDeathTest, AnIgnoredSignalStaysIgnored) {
  TempDir folder("zelkrun-interruption-");
  const Names names = MakeFiles(folder.path);
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);
        FileHandle file = CreateExclusive(names.guarded.string()).value;
        RegisterTempFile(names.guarded.string());
        std::raise(SIGHUP);
        UnregisterTempFile(names.guarded.string());
        std::raise(SIGHUP);
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(3), "");
  EXPECT_TRUE(fs::exists(names.guarded));
}
#else
BOOL WINAPI SwallowEvent(DWORD) {
  return TRUE;
}

// Ctrl+C as if typed at the console, which the console turns into the event:
// Wine's console (a pseudo-terminal made one) takes no GenerateConsoleCtrlEvent.
bool TypeCtrlC() {
  HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return false;
  INPUT_RECORD keys[2]{};
  for (int i = 0; i < 2; ++i) {
    keys[i].EventType = KEY_EVENT;
    KEY_EVENT_RECORD& key = keys[i].Event.KeyEvent;
    key.bKeyDown = i == 0;
    key.wRepeatCount = 1;
    key.wVirtualKeyCode = 'C';
    key.uChar.UnicodeChar = L'C' - 64;
    key.dwControlKeyState = LEFT_CTRL_PRESSED;
  }
  DWORD written = 0;
  BOOL typed = WriteConsoleInputW(input, keys, 2, &written);
  CloseHandle(input);
  return typed && written > 0;
}

// The console event is handled on a thread of the system's; the handler of
// this test, set first and so asked last, keeps the test process alive.
TEST(Interruption, AConsoleInterruptionRemovesTheGivenNameOnly) {
  // Run under a console on purpose (CTest's run under script), it may not skip.
  const bool consoleRequired = std::getenv("ZELKRUN_CONSOLE_REQUIRED") != nullptr;
  if (GetConsoleWindow() == nullptr && !AllocConsole()) {
    if (consoleRequired) FAIL() << "no console to signal";
    GTEST_SKIP() << "no console to signal";
  }
  ASSERT_TRUE(SetConsoleCtrlHandler(SwallowEvent, TRUE));
  TempDir folder("zelkrun-interruption-");
  const Names names = MakeFiles(folder.path);
  FileHandle file = CreateExclusive(names.guarded.string()).value;
  ASSERT_NE(file, nullptr);
  {
    HeldInterruptions held;
    RegisterTempFile(names.guarded.string());
  }
  if (!GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0) && !TypeCtrlC()) {
    if (consoleRequired) FAIL() << "no console event here";
    GTEST_SKIP() << "no console event here";
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (fs::exists(names.guarded) && std::chrono::steady_clock::now() < deadline) {
    file.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(fs::exists(names.guarded));
  EXPECT_TRUE(fs::exists(names.beside));
  UnregisterTempFile(names.guarded.string());
  SetConsoleCtrlHandler(SwallowEvent, FALSE);
}
#endif

}  // namespace
