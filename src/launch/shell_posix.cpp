// The POSIX stand-in for the Windows shell's "open": the file is started
// directly as a program, with no shell in between, and the parameter string is
// split into arguments by the Windows rules, so that a program gets the
// arguments it would get there. Why each rule is as it is: docs/design.md.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launch/command_line.h"
#include "launch/program_format.h"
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

// path as the launcher reaches it: an absolute one as it is, else from the
// child's working directory.
std::string Reached(const std::string& path, const std::string& directory) {
  return !path.empty() && path.front() == '/' ? path : InDirectory(directory, path);
}

// 0 when path (relative to the child's working directory) could be executed,
// else the error a start would give.
int ExecutableError(const std::string& path, const std::string& directory) {
  const std::string reached = Reached(path, directory);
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
// child reaches it, or why there is none and which file that is about.
struct Program {
  std::string path;
  int error = 0;
  StartFault fault = StartFault::kNone;
  std::string faultPath;    // the interpreter at fault
  std::string_view detail;  // what error means here, beside the system's words
};

Program Refused(int error, StartFault fault) {
  Program refused;
  refused.error = error;
  refused.fault = error == 0 ? StartFault::kNone : fault;
  return refused;
}

// Looks name up in each entry of PATH (glibc's default when unset; an empty
// entry is the working directory), as posix_spawnp would: a file found but
// not executable is passed over and reported when nothing else is found.
Program SearchPath(const std::string& name, const std::string& directory) {
  if (name.empty()) return Refused(ENOENT, StartFault::kProgram);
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
    if (found == 0) {
      Program program;
      program.path = entry.empty() ? "./" + name : candidate;
      return program;
    }
    if (found == EACCES) error = EACCES;
    if (end == std::string_view::npos) return Refused(error, StartFault::kProgram);
    entries.remove_prefix(end + 1);
  }
}

// The one lookup of the program that a start of file in directory runs, for
// the start and its check alike: the directory must be one to start in; a
// path is taken as it is; a bare name as "./" and the name when a file of
// that name stands in the directory, else from PATH. "./" reaches the child's
// directory because glibc changes to it before it looks for the file.
Program FindProgram(const std::string& file, const std::string& directory) {
  if (int error = DirectoryError(directory); error != 0) {
    return Refused(error, StartFault::kDirectory);
  }
  std::string path = file;
  struct stat info {};
  if (file.find('/') == std::string::npos) {
    // An empty name names nothing in the working directory but the directory.
    if (file.empty() || stat(InDirectory(directory, file).c_str(), &info) != 0) {
      return SearchPath(file, directory);
    }
    path = "./" + file;
  }
  Program program = Refused(ExecutableError(path, directory), StartFault::kProgram);
  program.path = path;
  return program;
}

// The first bytes of the file at path, at most count, and its size; nothing
// when it cannot be read (a program may be executable and not readable),
// which leaves the decision to the start.
struct FileHead {
  std::string bytes;
  std::uint64_t size = 0;
};

std::optional<FileHead> ReadHead(const std::string& path, std::size_t count) {
  // Non-blocking: a FIFO put in the file's place since it was looked at
  // must not hold the check up.
  int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) return std::nullopt;
  FileHead head;
  head.bytes.resize(count);
  std::size_t filled = 0;
  bool read = true;
  while (filled < head.bytes.size()) {
    ssize_t got = ::read(descriptor, head.bytes.data() + filled, head.bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) read = false;
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  struct stat info {};
  if (fstat(descriptor, &info) != 0) read = false;
  close(descriptor);
  if (!read) return std::nullopt;
  head.bytes.resize(filled);
  head.size = static_cast<std::uint64_t>(info.st_size);
  return head;
}

// The ELF format of the programs this machine runs: the launcher's own.
const ElfMachine& OwnMachine() {
  static const ElfMachine machine = [] {
    std::optional<FileHead> own = ReadHead("/proc/self/exe", kProgramHeadBytes);
    return own ? ElfMachineOf(own->bytes) : ElfMachine{};
  }();
  return machine;
}

// Whether the kernel has been taught formats of its own (binfmt_misc: an
// emulator, an interpreter by extension): a file that is no ELF program and
// no script may then still run, and only the start can tell.
bool OtherFormatsRegistered() {
  DIR* folder = opendir("/proc/sys/fs/binfmt_misc");
  if (folder == nullptr) return false;
  bool registered = false;
  while (const dirent* entry = readdir(folder)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != ".." && name != "register" && name != "status") registered = true;
  }
  closedir(folder);
  return registered;
}

// The refusal of an ELF program whose start bytes name a dynamic loader that
// is not there: the kernel opens it first, and its ENOENT would otherwise
// seem to say that the program is missing. Whatever else may be wrong with
// a loader is left to the start.
std::optional<Program> LoaderMissing(const std::string& bytes, const std::string& directory) {
  std::optional<std::string> loader = ElfInterpreterOf(bytes);
  if (!loader) return std::nullopt;
  const std::string reached = Reached(*loader, directory);
  struct stat info {};
  const int error = stat(reached.c_str(), &info) == 0 ? 0 : errno;
  if (error != ENOENT && error != ENOTDIR) return std::nullopt;
  Program refused = Refused(error, StartFault::kInterpreter);
  refused.faultPath = *loader;
  return refused;
}

// The kernel follows at most this many interpreters from a script.
constexpr int kMostInterpreters = 5;

// Whether execve would run the executable file path (reached from
// directory), its "#!" interpreters looked up in turn: the program as it
// was, or why not, with the interpreter at fault.
Program CheckFormat(Program program, const std::string& directory) {
  std::string path = program.path;
  for (int interpreters = 0;; ++interpreters) {
    const std::string reached = Reached(path, directory);
    std::optional<FileHead> head = ReadHead(reached, kProgramStartBytes);
    if (!head) return program;
    ProgramKind kind = ProgramKindOf(head->bytes, head->size, OwnMachine());
    if (kind.form == ProgramForm::kProgram) {
      std::optional<Program> noLoader = LoaderMissing(head->bytes, directory);
      return noLoader ? *noLoader : program;
    }
    Program refused =
        Refused(ENOEXEC, interpreters == 0 ? StartFault::kProgram : StartFault::kInterpreter);
    if (interpreters > 0) refused.faultPath = path;
    if (kind.form != ProgramForm::kScript) {
      if (OtherFormatsRegistered()) return program;
      refused.detail = ProgramFormProblem(kind.form);
      return refused;
    }
    path = kind.interpreter;
    // The kernel opens the interpreter as it stands, from the working
    // directory; a folder is no program.
    int error = interpreters == kMostInterpreters ? ELOOP : ExecutableError(path, directory);
    if (error != 0) {
      refused = Refused(error, StartFault::kInterpreter);
      refused.faultPath = path;
      return refused;
    }
  }
}

// The start's lookup of file in directory, and the check of what it found.
Program LookUpProgram(const std::string& file, const std::string& directory) {
  Program program = FindProgram(file, directory);
  return program.error == 0 ? CheckFormat(program, directory) : program;
}

// The result of a start that is refused for program's reason.
ShellResult RefusedStart(const Program& program) {
  std::string reason = std::strerror(program.error);
  if (!program.detail.empty()) reason += " (" + std::string(program.detail) + ")";
  return {false, reason, program.fault, program.faultPath};
}

}  // namespace

ShellResult ShellOpen(const std::string& file, const std::string& parameters,
                      const std::string& directory) {
  // The check is the start's first step; what the start itself meets then
  // comes back in the system's words.
  Program program = LookUpProgram(file, directory);
  if (program.error != 0) return RefusedStart(program);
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
  if (error != 0) return {false, std::strerror(error), StartFault::kProgram, ""};
  return {true, "", StartFault::kNone, ""};
}

ShellResult CheckShellOpen(const std::string& file, const std::string& directory) {
  Program program = LookUpProgram(file, directory);
  if (program.error != 0) return RefusedStart(program);
  return {true, "", StartFault::kNone, ""};
}

bool OpensBatchProgram(const std::string&, const std::string&) {
  return false;
}
