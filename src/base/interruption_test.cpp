#include "base/interruption.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/file_system.h"
#include "base/stream_text.h"
#include "temp_dir.h"

#ifdef _WIN32
#include <windows.h>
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
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempDir folder("zelkrun-interruption-");
    const Names names = MakeFiles(folder.path);
    EXPECT_EXIT(
        {
          FileHandle file = CreateExclusive(names.guarded.string()).value;
          std::fputs("part of a file", file.get());
          std::fflush(file.get());
          RemoveOnInterruption(names.guarded.string());
          std::raise(signal);
        },
        ::testing::KilledBySignal(signal), "");
    EXPECT_FALSE(fs::exists(names.guarded));
    EXPECT_TRUE(fs::exists(names.beside));
  }
}

TEST(InterruptionDeathTest, ASignalHeldBackTakesEffectAtTheRelease) {
  TempDir folder("zelkrun-interruption-");
  const Names names = MakeFiles(folder.path);
  EXPECT_EXIT(
      {
        HoldInterruptions();
        FileHandle file = CreateExclusive(names.guarded.string()).value;
        RemoveOnInterruption(names.guarded.string());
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

TEST(InterruptionDeathTest, AfterKeepTheSignalEndsTheProcessAndRemovesNothing) {
  TempDir folder("zelkrun-interruption-");
  const Names names = MakeFiles(folder.path);
  EXPECT_EXIT(
      {
        FileHandle file = CreateExclusive(names.guarded.string()).value;
        RemoveOnInterruption(names.guarded.string());
        // Another name is not the one armed: nothing changes.
        KeepOnInterruption(names.beside.string());
        KeepOnInterruption(names.guarded.string());
        std::raise(SIGINT);
      },
      ::testing::KilledBySignal(SIGINT), "");
  EXPECT_TRUE(fs::exists(names.guarded));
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
        RemoveOnInterruption(names.guarded.string());
        std::raise(SIGHUP);
        KeepOnInterruption(names.guarded.string());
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

// The console event is handled on a thread of the system's; the handler of
// this test, set first and so asked last, keeps the test process alive.
TEST(Interruption, ACtrlBreakRemovesTheGivenNameOnly) {
  if (GetConsoleWindow() == nullptr && !AllocConsole()) GTEST_SKIP() << "no console to signal";
  ASSERT_TRUE(SetConsoleCtrlHandler(SwallowEvent, TRUE));
  TempDir folder("zelkrun-interruption-");
  const Names names = MakeFiles(folder.path);
  FileHandle file = CreateExclusive(names.guarded.string()).value;
  ASSERT_NE(file, nullptr);
  {
    HeldInterruptions held;
    RemoveOnInterruption(names.guarded.string());
  }
  if (!GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0)) GTEST_SKIP() << "no console event here";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (fs::exists(names.guarded) && std::chrono::steady_clock::now() < deadline) {
    file.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(fs::exists(names.guarded));
  EXPECT_TRUE(fs::exists(names.beside));
  KeepOnInterruption(names.guarded.string());
  SetConsoleCtrlHandler(SwallowEvent, FALSE);
}
#endif

}  // namespace
