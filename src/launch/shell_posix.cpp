// The POSIX stand-in for the Windows shell's "open": the file is started
// directly as a program, with the parameter string split into arguments by
// the Windows rules, so that a program gets the arguments it would get there.
//
// - No shell or interpreter is involved at any point, so no character of the
//   parameter string has a meaning beyond the Windows splitting rules.
// - A file name without a slash is looked for in the working directory
//   first and then in PATH, as the Windows shell looks a bare name up in
//   lpDirectory before its search path; a configuration that works there
//   works here. Only a name that is not in the working directory at all goes
//   on to PATH: one that stands there but cannot be started is the one that
//   fails, as it would on Windows: whether the name stands there is decided
//   before the start, as a failed start of a file that is there (its "#!"
//   interpreter or loader missing) reports ENOENT too. Any other name is a
//   path, and a relative one is taken from the working directory the child
//   gets, as ShellExecute takes it from lpDirectory. glibc runs the file
//   actions, the change of directory among them, before it looks for the
//   file, so the working directory's copy is "./" and the name, whether that
//   directory was given relative to the launcher's or not.
// - glibc's posix_spawn reports a failed exec (missing file, no execute
//   permission, no valid program, a directory that cannot be entered) as its
//   result, so a start that fails is known before the call returns. Neither
//   posix_spawn nor posix_spawnp falls back to /bin/sh for a file that is no
//   valid program.
// - The child gets a session of its own, the default action for every signal
//   and an empty signal mask, whatever the launcher had, and no descriptor of
//   the launcher but the standard streams: the open debug log stays ours.
//   (glibc 2.36 leaves its own two internal signals, 32 and 33, ignored in
//   the child; no sigset_t it accepts can name them, and programs built on
//   glibc never see them.)
// - The child is not waited for. The launcher ends moments after its last
//   start; its children then pass to init (or the nearest subreaper), which
//   reaps them. Until then a child that has ended is a zombie, one at most per
//   application started. SIGCHLD is left alone: the launcher's signal
//   setup is none of a start's business.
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

int AddFileActions(posix_spawn_file_actions_t* actions, const std::string& directory) {
  int error = 0;
  if (!directory.empty()) error = posix_spawn_file_actions_addchdir_np(actions, directory.c_str());
  if (error == 0) error = posix_spawn_file_actions_addclosefrom_np(actions, 3);
  return error;
}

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

// A program as a start takes it: a path, or a name to look for in PATH.
struct Program {
  std::string path;
  bool inSearchPath = false;
};

// directory/name as the launcher reaches it, the launcher's own directory
// standing for an empty one.
std::string InDirectory(const std::string& directory, const std::string& name) {
  return directory.empty() ? name : directory + "/" + name;
}

// The program that a start of file in directory runs: a path as it is; a
// bare name as "./" and the name when a file of that name stands in the
// directory, decided before the start; else the name, to be looked for in
// PATH.
Program ResolveProgram(const std::string& file, const std::string& directory) {
  if (file.find('/') != std::string::npos) return {file, false};
  struct stat info {};
  // An empty name names nothing in the working directory but the directory.
  if (!file.empty() && stat(InDirectory(directory, file).c_str(), &info) == 0) {
    return {"./" + file, false};
  }
  return {file, true};
}

int Spawn(const Program& program, std::vector<char*>& argv, SpawnSetup& setup) {
  pid_t child = 0;
  if (program.inSearchPath) {
    return posix_spawnp(&child, program.path.c_str(), &setup.actions, &setup.attributes,
                        argv.data(), environ);
  }
  return posix_spawn(&child, program.path.c_str(), &setup.actions, &setup.attributes, argv.data(),
                     environ);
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

// As posix_spawnp looks: each entry of PATH (glibc's default when unset; an
// empty entry is the working directory); a file found but not executable is
// passed over and reported when nothing else is found.
int SearchPathError(const std::string& name, const std::string& directory) {
  if (name.empty()) return ENOENT;
  const char* variable = std::getenv("PATH");
  std::string_view entries = variable != nullptr ? variable : "/bin:/usr/bin";
  int error = ENOENT;
  while (true) {
    std::size_t end = entries.find(':');
    std::string entry(entries.substr(0, end));
    int found = ExecutableError(entry.empty() ? name : entry + "/" + name, directory);
    if (found == 0) return 0;
    if (found == EACCES) error = EACCES;
    if (end == std::string_view::npos) return error;
    entries.remove_prefix(end + 1);
  }
}

int DirectoryError(const std::string& directory) {
  if (directory.empty()) return 0;
  struct stat info {};
  if (stat(directory.c_str(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  return access(directory.c_str(), X_OK) == 0 ? 0 : errno;
}

}  // namespace

ShellResult ShellOpen(const std::string& file, const std::string& parameters,
                      const std::string& directory) {
  std::vector<std::string> args = SplitCommandLine(parameters);
  args.insert(args.begin(), file);
  std::vector<char*> argv = ArgumentVector(args);

  SpawnSetup setup;
  int error = setup.error;
  if (error == 0) error = AddFileActions(&setup.actions, directory);
  if (error == 0) error = SetAttributes(&setup.attributes);
  if (error == 0) error = Spawn(ResolveProgram(file, directory), argv, setup);
  if (error != 0) return {false, std::strerror(error)};
  return {true, ""};
}

std::string WhyShellOpenWouldFail(const std::string& file, const std::string& directory) {
  int error = DirectoryError(directory);
  if (error == 0) {
    Program program = ResolveProgram(file, directory);
    error = program.inSearchPath ? SearchPathError(program.path, directory)
                                 : ExecutableError(program.path, directory);
  }
  return error == 0 ? "" : std::strerror(error);
}
