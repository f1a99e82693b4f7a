// Interruptions on POSIX: the handler of SIGTERM, SIGINT and SIGHUP removes
// one name prepared beforehand, then ends the process by the signal's default
// action. Everything it calls is async-signal-safe.
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "base/interruption.h"

namespace {

constexpr int kSignals[] = {SIGHUP, SIGINT, SIGTERM};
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
  handler.sa_handler = RemoveAndEnd;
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
