// The harness's own waiting for a program it ran.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "run_process.h"
#include "temp_dir.h"

namespace {

// Runs the test client with SIGCHLD ignored, so that the system reaps it
// and no wait can ever have its status. 0 when the harness said so, 1 when
// it claimed a status; a wait that never ends is ended by SIGALRM.
int RunWithTheChildReapedBySystem() {
  alarm(20);
  std::signal(SIGCHLD, SIG_IGN);
  TempDir dir("zelkrun-harness-");
  const std::filesystem::path client = std::filesystem::current_path() / ZELK_CLIENT_EXE_NAME;
  try {
    RunProcess(client, {"client"}, dir.path, dir.path);
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 0;
  }
  return 1;
}

TEST(RunProcessDeathTest, WaitThatCannotSucceedIsReportedNotRetried) {
  EXPECT_EXIT(std::exit(RunWithTheChildReapedBySystem()), ::testing::ExitedWithCode(0),
              "cannot wait for .*: No child processes");
}

TEST(RunProcess, AProgramPastItsTimeLimitIsEndedAndSaysSo) {
  TempDir dir("zelkrun-harness-");
  const auto begun = std::chrono::steady_clock::now();
  ProcessResult result = RunProcess("/bin/sleep", {"sleep", "30"}, dir.path, dir.path, 0, {},
                                    std::chrono::milliseconds(200));
  EXPECT_EQ(result.exitStatus, kTimedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(10));
  // A program that ends in time keeps its own status.
  result = RunProcess("/bin/sh", {"sh", "-c", "exit 3"}, dir.path, dir.path, 0, {},
                      std::chrono::seconds(20));
  EXPECT_EQ(result.exitStatus, 3);
}

}  // namespace
