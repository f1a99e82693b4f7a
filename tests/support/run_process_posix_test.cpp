// The harness's own waiting for a program it ran.
#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace
