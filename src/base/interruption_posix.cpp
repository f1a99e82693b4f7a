// Interruptions on POSIX: the handler of SIGHUP, SIGINT, SIGQUIT and SIGTERM
// removes one name prepared beforehand, then ends the process by the signal's
// default action. SIGPIPE and SIGXFSZ that the run's own write brings on (a
// closed pipe, a file-size limit) are let go, so that the write fails with
// EPIPE or EFBIG and its caller takes the failure path, which removes the
// file; sent by another process, they end the run as the others do.
// Everything the handler calls is async-signal-safe.
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "base/interruption.h"

namespace {

constexpr int kSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// The name to remove. Changed only while the signals are blocked, so the
// handler never sees it half written; removalArmed says whether it counts.
std::string removalName;
volatile std::sig_atomic_t removalArmed = 0;

// What each signal did before RemoveOnInterruption, given back afterwards.
struct sigaction previousActions[kSignalCount];

int holdDepth = 0;
sigset_t maskBeforeHold;

sigset_t InterruptionSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : kSignals) sigaddset(&signals, signal);
  return signals;
}

void RemoveAndEnd(int signal) {
  if (removalArmed) unlink(removalName.c_str());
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
  if (BroughtOnByOwnWrite(signal, info)) return;
  RemoveAndEnd(signal);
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

void RemoveOnInterruption(const std::string& path) {
  HeldInterruptions held;
  bool handlersSet = removalArmed != 0;
  removalName = path;
  removalArmed = 1;
  if (handlersSet) return;
  struct sigaction handler {};
  handler.sa_sigaction = OnSignal;
  handler.sa_flags = SA_SIGINFO;
  // Each signal blocks the others while the handler runs: one removal, one end.
  handler.sa_mask = InterruptionSignals();
  for (int i = 0; i < kSignalCount; ++i) {
    sigaction(kSignals[i], nullptr, &previousActions[i]);
    // A signal the process was started to ignore (nohup, a background job)
    // stays ignored: it would not have ended the run.
    if (previousActions[i].sa_handler == SIG_IGN) continue;
    sigaction(kSignals[i], &handler, nullptr);
  }
}

void KeepOnInterruption(const std::string& path) {
  HeldInterruptions held;
  if (!removalArmed || removalName != path) return;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &previousActions[i], nullptr);
  removalArmed = 0;
  removalName.clear();
}
