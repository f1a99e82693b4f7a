// The temporary files on POSIX: a list changed only while the signals are
// blocked, read by one handler of SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE
// and SIGXFSZ and by one exit handler, both set up once. The handler removes
// the process's own files, then ends the process by the signal's default
// action. SIGPIPE and SIGXFSZ that the run's own write brings on (a closed
// pipe, a file-size limit) while a file is listed are let go, so that the
// write fails with EPIPE or EFBIG and its caller takes the failure path,
// which removes the file; sent by another process, or with no file listed,
// they end the run as the others do. Everything the handler calls is
// async-signal-safe, and it allocates nothing: the names are made when the
// files are listed.
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/interruption.h"

namespace {

constexpr int kSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ};

struct TempFile {
  std::string path;
  pid_t owner;
};

// Changed only while the signals are blocked, so the handler never sees it
// half changed. Once the exit handler has emptied it, listEnded keeps a
// signal that comes during the rest of the exit from the destroyed list.
std::vector<TempFile> tempFiles;
volatile std::sig_atomic_t listEnded = 0;
bool handlersSet = false;

int holdDepth = 0;
sigset_t maskBeforeHold;

sigset_t InterruptionSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : kSignals) sigaddset(&signals, signal);
  return signals;
}

// Whether the list holds a file of this process; a child forked from the
// run finds its parent's entries there, which are not its own.
bool HoldsOwnFile() {
  if (listEnded) return false;
  const pid_t self = getpid();
  for (const TempFile& file : tempFiles)
    if (file.owner == self) return true;
  return false;
}

void RemoveOwnFiles() {
  if (listEnded) return;
  const pid_t self = getpid();
  for (const TempFile& file : tempFiles)
    if (file.owner == self) unlink(file.path.c_str());
}

void EndByDefault(int signal) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
  // The signal is blocked while its handler runs; unblocked, the raise ends
  // the process here with the status that names it.
  sigset_t self;
  sigemptyset(&self);
  sigaddset(&self, signal);
  sigprocmask(SIG_UNBLOCK, &self, nullptr);
  raise(signal);
}

// Whether signal is one the system sends a process whose own write failed
// for it: the kernel sends those as if from the process itself.
bool BroughtOnByOwnWrite(int signal, const siginfo_t* info) {
  return (signal == SIGPIPE || signal == SIGXFSZ) && info != nullptr &&
         info->si_code == SI_USER && info->si_pid == getpid();
}

void OnSignal(int signal, siginfo_t* info, void*) {
  if (BroughtOnByOwnWrite(signal, info) && HoldsOwnFile()) return;
  RemoveOwnFiles();
  EndByDefault(signal);
}

void RemoveAtExit() {
  HeldInterruptions held;
  RemoveOwnFiles();
  listEnded = 1;
}

void SetHandlers() {
  struct sigaction handler {};
  handler.sa_sigaction = OnSignal;
  handler.sa_flags = SA_SIGINFO;
  // Each signal blocks the others while the handler runs: one removal, one end.
  handler.sa_mask = InterruptionSignals();
  for (int signal : kSignals) {
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    // A signal the process was started to ignore (nohup, a background job)
    // stays ignored: it would not have ended the run.
    if (previous.sa_handler == SIG_IGN) continue;
    sigaction(signal, &handler, nullptr);
  }
  std::atexit(RemoveAtExit);
}

}  // namespace

void HoldInterruptions() {
  if (holdDepth++ > 0) return;
  sigset_t signals = InterruptionSignals();
  sigprocmask(SIG_BLOCK, &signals, &maskBeforeHold);
}

void ReleaseInterruptions() {
  if (--holdDepth > 0) return;
  sigprocmask(SIG_SETMASK, &maskBeforeHold, nullptr);
}

void RegisterTempFile(const std::string& path) {
  HeldInterruptions held;
  if (!handlersSet) {
    SetHandlers();
    handlersSet = true;
  }
  tempFiles.push_back({path, getpid()});
}

void UnregisterTempFile(const std::string& path) {
  HeldInterruptions held;
  const pid_t self = getpid();
  std::erase_if(tempFiles,
                [&](const TempFile& file) { return file.owner == self && file.path == path; });
}
