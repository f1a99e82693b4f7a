#include "run_process_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "run_process.h"
#include "test_files.h"

extern char** environ;

namespace {

bool IsVariable(const std::string& text, const std::string& name) {
  return text.size() > name.size() && text.compare(0, name.size(), name) == 0 &&
         text[name.size()] == '=';
}

bool IsChanged(const std::string& text, const EnvironmentChanges& changes) {
  for (const auto& change : changes) {
    if (IsVariable(text, change.first)) return true;
  }
  return false;
}

// This process's environment with pathFront put in front of PATH and the
// changes made.
std::vector<std::string> Environment(const std::filesystem::path& pathFront,
                                     const EnvironmentChanges& changes) {
  std::vector<std::string> variables;
  bool hasPath = false;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    std::string text = *variable;
    if (IsChanged(text, changes)) continue;
    if (!pathFront.empty() && text.rfind("PATH=", 0) == 0) {
      text = "PATH=" + pathFront.string() + ":" + text.substr(5);
      hasPath = true;
    }
    variables.push_back(text);
  }
  if (!pathFront.empty() && !hasPath) variables.push_back("PATH=" + pathFront.string());
  for (const auto& [name, value] : changes) {
    if (value.has_value()) variables.push_back(name + "=" + *value);
  }
  return variables;
}

// The pointers lead into the strings themselves, so the vector must outlive the result and stay
// unchanged; the closing null marks the end for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Waits for the child; a wait that a signal interrupts is tried again. With
// a time limit, the child is looked at every few milliseconds and killed once
// the limit has passed; timedOut tells.
int WaitFor(pid_t pid, const std::filesystem::path& program, std::chrono::milliseconds timeLimit,
            bool* timedOut) {
  const auto deadline = std::chrono::steady_clock::now() + timeLimit;
  int status = 0;
  for (;;) {
    // WNOHANG makes waitpid return 0 while the child still runs; without a limit the call blocks,
    // and the polling below is not reached.
    pid_t ended = waitpid(pid, &status, timeLimit.count() > 0 ? WNOHANG : 0);
    if (ended == pid) return status;
    if (ended < 0 && errno != EINTR) {
      throw std::runtime_error("cannot wait for " + program.string() + ": " + std::strerror(errno));
    }
    if (ended == 0) {
      // After the kill the loop goes on until waitpid has reaped the child, so no zombie stays
      // behind. timedOut must come in false; once set, it keeps the signal from being sent again.
      if (std::chrono::steady_clock::now() >= deadline && !*timedOut) {
        kill(pid, SIGKILL);
        *timedOut = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
}

}  // namespace

pid_t SpawnProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& directory, const std::filesystem::path& captureDir,
                   std::uint64_t fileSizeLimit, const std::filesystem::path& pathFront,
                   const std::filesystem::path& outputTo, const SpawnExtras& extras) {
  std::filesystem::path outPath = outputTo.empty() ? captureDir / "stdout.bin" : outputTo;
  std::filesystem::path errPath = captureDir / "stderr.bin";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input an empty file of the capture's own, never the machine's /dev/null.
  std::filesystem::path inPath = captureDir / "stdin.bin";
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY | O_CREAT, 0644);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  if (extras.standardError >= 0) {
    posix_spawn_file_actions_adddup2(&actions, extras.standardError, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  // The signals a test sends end the program as they would at a terminal,
  // whatever the shell that started the tests ignores.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t byDefault;
  sigemptyset(&byDefault);
  for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE}) sigaddset(&byDefault, signal);
  if (fileSizeLimit == 0 || extras.fileSizeSignal) sigaddset(&byDefault, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &byDefault);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> argStrings = args;
  std::vector<char*> argv = Pointers(argStrings);
  std::vector<std::string> environment = Environment(pathFront, extras.environment);
  std::vector<char*> envp = Pointers(environment);

  // The child inherits the limit and the ignored SIGXFSZ at the spawn, so a
  // write beyond the limit fails with EFBIG instead of killing it (unless
  // fileSizeSignal puts the signal back to its default).
  rlimit savedLimit{};
  struct sigaction savedAction {};
  if (fileSizeLimit > 0) {
    getrlimit(RLIMIT_FSIZE, &savedLimit);
    rlimit limit = savedLimit;
    limit.rlim_cur = fileSizeLimit;
    setrlimit(RLIMIT_FSIZE, &limit);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &savedAction);
  }
  pid_t pid = 0;
  int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (fileSizeLimit > 0) {
    setrlimit(RLIMIT_FSIZE, &savedLimit);
    sigaction(SIGXFSZ, &savedAction, nullptr);
  }
  if (error != 0) throw std::runtime_error("cannot start " + program.string());
  return pid;
}

int WaitForProcess(pid_t pid, const std::filesystem::path& program) {
  bool timedOut = false;
  return WaitFor(pid, program, {}, &timedOut);
}

ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& directory,
                         const std::filesystem::path& captureDir, std::uint64_t fileSizeLimit,
                         const std::filesystem::path& pathFront,
                         std::chrono::milliseconds timeLimit, const std::filesystem::path& outputTo,
                         const EnvironmentChanges& environment) {
  SpawnExtras extras;
  extras.environment = environment;
  pid_t pid = SpawnProcess(program, args, directory, captureDir, fileSizeLimit, pathFront, outputTo,
                           extras);
  bool timedOut = false;
  int status = WaitFor(pid, program, timeLimit, &timedOut);
  ProcessResult result;
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (timedOut) result.exitStatus = kTimedOut;
  if (outputTo.empty()) result.out = ReadBytes(captureDir / "stdout.bin");
  result.err = ReadBytes(captureDir / "stderr.bin");
  return result;
}
