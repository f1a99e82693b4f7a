// What the test client (zelk_test_client) recorded of its starts.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// What one start of the test client recorded.
struct ClientRecord {
  std::string cwd;
  std::vector<std::string> args;
  bool ownSession = false;         // POSIX only: it leads a session of its own
  std::vector<int> fds;            // POSIX only: its open file descriptors
  int acp = 0;                     // Windows only: the ANSI code page it ran under
  std::vector<std::string> files;  // Windows only: the files of the handles it inherited
};

// The records that copies of the client named name (its file name without the
// executable suffix) have left in dir so far.
std::vector<ClientRecord> ClientRecords(const std::string& name, const std::filesystem::path& dir);

// The records of client name in dir once there are count of them, or when
// timeout has passed: whatever stands there then.
std::vector<ClientRecord> AwaitClientRecords(const std::string& name, std::size_t count,
                                             const std::filesystem::path& dir,
                                             std::chrono::seconds timeout);
