// Interruptions on Windows: a console control handler, which the system runs
// on a thread of its own, removes the one name prepared beforehand and lets
// the next handler, in the end the system's, end the process as it would
// have. A lock stands in for the blocked signals of POSIX: while the run
// holds it, the handler waits.
#include <windows.h>

#include <string>

#include "base/interruption.h"
#include "base/system_paths.h"

namespace {

SRWLOCK removalLock = SRWLOCK_INIT;
std::wstring removalName;  // changed only under removalLock
bool removalArmed = false;
int holdDepth = 0;  // touched by the run's own thread only

BOOL WINAPI RemoveOnEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    AcquireSRWLockExclusive(&removalLock);
    // The file is open for writing; created with FILE_SHARE_DELETE, it goes
    // as soon as the ending process closes it.
    if (removalArmed) DeleteFileW(removalName.c_str());
    ReleaseSRWLockExclusive(&removalLock);
  }
  // Not handled here: the process ends as it would have without this handler.
  return FALSE;
}

}  // namespace

void HoldInterruptions() {
  if (holdDepth++ > 0) return;
  // Set once, before the lock is first taken, and kept: the system may hold
  // its own lock of the handler list while a handler runs, and one that
  // waits here for the run must not meet the run waiting there. Unarmed, it
  // changes nothing.
  static const bool handlerSet = SetConsoleCtrlHandler(RemoveOnEvent, TRUE) != 0;
  (void)handlerSet;
  AcquireSRWLockExclusive(&removalLock);
}

void ReleaseInterruptions() {
  if (--holdDepth == 0) ReleaseSRWLockExclusive(&removalLock);
}

void RemoveOnInterruption(const std::string& path) {
  HeldInterruptions held;
  removalName = WideFromUtf8(path);
  removalArmed = true;
}

void KeepOnInterruption(const std::string& path) {
  HeldInterruptions held;
  if (!removalArmed || removalName != WideFromUtf8(path)) return;
  removalArmed = false;
  removalName.clear();
}
