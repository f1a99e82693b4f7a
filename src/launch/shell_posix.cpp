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
//   fails, as it would on Windows. Any other name is a path, and a relative
//   one is taken from the working directory the child gets, as ShellExecute
//   takes it from lpDirectory. glibc runs the file actions, the change of
//   directory among them, before it looks for the file, so the working
//   directory's copy is "./" and the name, whether that directory was given
//   relative to the launcher's or not.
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
#include <sys/types.h>

#include <cerrno>
#include <cstring>
#include <string>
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

int SpawnPath(const std::string& path, std::vector<char*>& argv, SpawnSetup& setup) {
  pid_t child = 0;
  return posix_spawn(&child, path.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
}

int SpawnFromPath(const std::string& name, std::vector<char*>& argv, SpawnSetup& setup) {
  pid_t child = 0;
  return posix_spawnp(&child, name.c_str(), &setup.actions, &setup.attributes, argv.data(),
                      environ);
}

int Spawn(const std::string& file, std::vector<char*>& argv, SpawnSetup& setup) {
  if (file.find('/') != std::string::npos) return SpawnPath(file, argv, setup);
  // An empty name names nothing in the working directory but the directory.
  if (!file.empty()) {
    int error = SpawnPath("./" + file, argv, setup);
    if (error != ENOENT) return error;
  }
  return SpawnFromPath(file, argv, setup);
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
  if (error == 0) error = Spawn(file, argv, setup);
  if (error != 0) return {false, std::strerror(error)};
  return {true, ""};
}
