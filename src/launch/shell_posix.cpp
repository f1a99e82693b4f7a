// The POSIX stand-in for the Windows shell's "open": the file is started
// directly as a program, with no shell in between, and the parameter string is
// split into arguments by the Windows rules, so that a program gets the
// arguments it would get there. Why each rule is as it is: docs/design.md.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "launch/command_line.h"
#include "launch/shell.h"

extern char** environ;

namespace {

// Owns the spawn objects for the length of one start.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  int error = 0;
  bool actionsMade = false;
  bool attributesMade = false;

  SpawnSetup() {
    error = posix_spawn_file_actions_init(&actions);
    actionsMade = error == 0;
    if (error == 0) error = posix_spawnattr_init(&attributes);
    attributesMade = actionsMade && error == 0;
  }
  ~SpawnSetup() {
    if (attributesMade) posix_spawnattr_destroy(&attributes);
    if (actionsMade) posix_spawn_file_actions_destroy(&actions);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// No descriptor of the launcher but the standard streams reaches the child:
// the open debug log stays ours.
int AddFileActions(posix_spawn_file_actions_t* actions, const std::string& directory) {
  int error = 0;
  if (!directory.empty()) error = posix_spawn_file_actions_addchdir_np(actions, directory.c_str());
  if (error == 0) error = posix_spawn_file_actions_addclosefrom_np(actions, 3);
  return error;
}

// A session of its own, the default action for every signal and an empty
// signal mask, whatever the launcher had.
int SetAttributes(posix_spawnattr_t* attributes) {
  sigset_t everySignal;
  sigset_t noSignal;
  sigfillset(&everySignal);
  sigemptyset(&noSignal);
  int error = posix_spawnattr_setsigdefault(attributes, &everySignal);
  if (error == 0) error = posix_spawnattr_setsigmask(attributes, &noSignal);
  if (error == 0) {
    error = posix_spawnattr_setflags(
        attributes,
        static_cast<short>(POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
  }
  return error;
}

// argv for the child: the file as argv[0], then the split parameters. The
// strings stay in args, which must outlive the returned pointers.
std::vector<char*> ArgumentVector(std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return argv;
}

// directory/name as the launcher reaches it, the launcher's own directory
// standing for an empty one.
std::string InDirectory(const std::string& directory, const std::string& name) {
  return directory.empty() ? name : directory + "/" + name;
}

// 0 when path (relative to the child's working directory) could be executed,
// else the error a start would give.
int ExecutableError(const std::string& path, const std::string& directory) {
  std::string reached = !path.empty() && path.front() == '/' ? path : InDirectory(directory, path);
  struct stat info {};
  if (stat(reached.c_str(), &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return EACCES;
  return access(reached.c_str(), X_OK) == 0 ? 0 : errno;
}

int DirectoryError(const std::string& directory) {
  if (directory.empty()) return 0;
  struct stat info {};
  if (stat(directory.c_str(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  return access(directory.c_str(), X_OK) == 0 ? 0 : errno;
}

// The program a start runs, as the start's lookup found it: its path as the
// child reaches it, or why there is none.
struct Program {
  std::string path;
  int error = 0;
};

// Looks name up in each entry of PATH (glibc's default when unset; an empty
// entry is the working directory), as posix_spawnp would: a file found but
// not executable is passed over and reported when nothing else is found.
Program SearchPath(const std::string& name, const std::string& directory) {
  if (name.empty()) return {"", ENOENT};
  const char* variable = std::getenv("PATH");
  std::string_view entries = variable != nullptr ? variable : "/bin:/usr/bin";
  int error = ENOENT;
  while (true) {
    std::size_t end = entries.find(':');
    std::string entry(entries.substr(0, end));
    std::string candidate = entry.empty() ? name : entry + "/" + name;
    int found = ExecutableError(candidate, directory);
    // The empty entry's find is started from the working directory, as "./"
    // and its name.
    if (found == 0) return {entry.empty() ? "./" + name : candidate, 0};
    if (found == EACCES) error = EACCES;
    if (end == std::string_view::npos) return {"", error};
    entries.remove_prefix(end + 1);
  }
}

// The one lookup of the program that a start of file in directory runs, for
// the start and its check alike: the directory must be one to start in; a
// path is taken as it is; a bare name as "./" and the name when a file of
// that name stands in the directory, else from PATH. "./" reaches the child's
// directory because glibc changes to it before it looks for the file.
Program FindProgram(const std::string& file, const std::string& directory) {
  if (int error = DirectoryError(directory); error != 0) return {"", error};
  if (file.find('/') != std::string::npos) return {file, ExecutableError(file, directory)};
  struct stat info {};
  // An empty name names nothing in the working directory but the directory.
  if (!file.empty() && stat(InDirectory(directory, file).c_str(), &info) == 0) {
    return {"./" + file, ExecutableError("./" + file, directory)};
  }
  return SearchPath(file, directory);
}

}  // namespace

ShellResult ShellOpen(const std::string& file, const std::string& parameters,
                      const std::string& directory) {
  // The check is the start's first step; what the start itself meets then
  // comes back in the system's words.
  Program program = FindProgram(file, directory);
  if (program.error != 0) return {false, std::strerror(program.error)};
  std::vector<std::string> args = SplitCommandLine(parameters);
  args.insert(args.begin(), file);
  std::vector<char*> argv = ArgumentVector(args);

  SpawnSetup setup;
  int error = setup.error;
  if (error == 0) error = AddFileActions(&setup.actions, directory);
  if (error == 0) error = SetAttributes(&setup.attributes);
  pid_t child = 0;
  // glibc's posix_spawn returns a failed exec as its result, so a start that
  // fails is known before the call returns.
  if (error == 0) {
    error = posix_spawn(&child, program.path.c_str(), &setup.actions, &setup.attributes,
                        argv.data(), environ);
  }
  if (error != 0) return {false, std::strerror(error)};
  return {true, ""};
}

std::string WhyShellOpenWouldFail(const std::string& file, const std::string& directory) {
  Program program = FindProgram(file, directory);
  return program.error == 0 ? "" : std::strerror(program.error);
}

bool OpensBatchProgram(const std::string&, const std::string&) { return false; }
