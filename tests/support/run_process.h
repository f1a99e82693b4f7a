// Running a program to its end, for the end-to-end tests. One implementation
// per platform: run_process_posix.cpp, run_process_win32.cpp.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The status of a program that was ended for running past its time limit.
inline constexpr int kTimedOut = 1000;

// Variables of the program's environment that differ from this process's:
// each set to its value, or removed where it has none.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct ProcessResult {
  int exitStatus = -1000;  // as the platform reports it: the low byte on POSIX, 32 bits on Windows
  std::string out;         // standard output, bytes as written
  std::string err;         // standard error
};

// Runs program with args as its argument vector (args[0] is the argv[0] the
// program sees, whatever program is; all of them UTF-8) in directory, standard input empty, and
// waits for it. captureDir receives the files that hold its output. A
// fileSizeLimit above 0 caps the size of every file the program writes, so
// that its writes fail beyond it (POSIX only; ignored on Windows). A
// pathFront that is not empty is put in front of the program's PATH. A
// timeLimit above 0 ends a program that is still running after it (SIGKILL,
// TerminateProcess), which then gives kTimedOut as its status, so that a
// program that hangs fails the test at once. An outputTo that is not empty is
// where standard output goes (a device such as /dev/full) instead of being
// captured. The program's environment is this process's with the changes of
// environment made. Throws when the program cannot be started or waited for.
ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& directory,
                         const std::filesystem::path& captureDir, std::uint64_t fileSizeLimit = 0,
                         const std::filesystem::path& pathFront = {},
                         std::chrono::milliseconds timeLimit = {},
                         const std::filesystem::path& outputTo = {},
                         const EnvironmentChanges& environment = {});
