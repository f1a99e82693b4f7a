// Starting a program without waiting for it, for the tests that interrupt
// or kill a run (POSIX only).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "run_process.h"

// What a test may change about a start beyond RunProcess's arguments.
struct SpawnExtras {
  // SIGXFSZ at its default action under a fileSizeLimit too, so that a write
  // beyond the limit brings it on instead of failing quietly.
  bool fileSizeSignal = false;
  // A descriptor to be the program's standard error instead of stderr.bin.
  int standardError = -1;
  // Variables set or removed in the program's environment.
  EnvironmentChanges environment = {};
};

// Starts program as RunProcess does (run_process.h), with SIGHUP, SIGINT,
// SIGQUIT, SIGTERM and SIGPIPE (and SIGXFSZ without a fileSizeLimit) at their
// default action, and returns its process id without waiting. Its output goes
// to stdout.bin (or outputTo) and stderr.bin in captureDir.
pid_t SpawnProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& directory, const std::filesystem::path& captureDir,
                   std::uint64_t fileSizeLimit = 0, const std::filesystem::path& pathFront = {},
                   const std::filesystem::path& outputTo = {}, const SpawnExtras& extras = {});

// Waits for the process pid started from program and returns its wait status.
int WaitForProcess(pid_t pid, const std::filesystem::path& program);
