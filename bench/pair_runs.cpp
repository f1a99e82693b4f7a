// Runs two commands one after the other, A B A B ..., and prints the median
// of the per-pair ratios A/B of wall time and of CPU time, with the medians of
// each command's own times:
//   pair_runs PAIRS COMMAND-A ... -- COMMAND-B ...
// Output: wallRatio cpuRatio wallA wallB cpuA cpuB (times in seconds).
// The standard streams of the commands go to /dev/null. CPU time is the
// user and system time of the command and of whatever it waited for.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Times {
  double wall = 0;
  double cpu = 0;
};

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

Times RunOnce(const std::vector<char*>& command) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, command[0], &actions, nullptr, command.data(), environ) != 0) {
    std::fprintf(stderr, "pair_runs: cannot start %s\n", command[0]);
    std::exit(1);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
  }
  auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  return {std::chrono::duration<double>(end - start).count(),
          Seconds(usage.ru_utime) + Seconds(usage.ru_stime)};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::vector<char*> a;
  std::vector<char*> b;
  int i = 2;
  for (; i < argc && std::string(argv[i]) != "--"; ++i) a.push_back(argv[i]);
  for (++i; i < argc; ++i) b.push_back(argv[i]);
  int pairs = argc > 1 ? std::atoi(argv[1]) : 0;
  if (pairs < 1 || a.empty() || b.empty()) {
    std::fprintf(stderr, "usage: %s PAIRS COMMAND-A ... -- COMMAND-B ...\n", argv[0]);
    return 2;
  }
  a.push_back(nullptr);
  b.push_back(nullptr);
  RunOnce(a);  // the first run of each fills the page cache
  RunOnce(b);
  std::vector<double> wallRatio, cpuRatio, wallA, wallB, cpuA, cpuB;
  for (int pair = 0; pair < pairs; ++pair) {
    Times ta = RunOnce(a);
    Times tb = RunOnce(b);
    wallRatio.push_back(ta.wall / tb.wall);
    if (tb.cpu > 0) cpuRatio.push_back(ta.cpu / tb.cpu);
    wallA.push_back(ta.wall);
    wallB.push_back(tb.wall);
    cpuA.push_back(ta.cpu);
    cpuB.push_back(tb.cpu);
  }
  std::printf("%.3f %.3f %.6f %.6f %.6f %.6f\n", Median(wallRatio),
              cpuRatio.empty() ? 0.0 : Median(cpuRatio), Median(wallA), Median(wallB), Median(cpuA),
              Median(cpuB));
  return 0;
}
