// The temporary files on Windows: a list read by one console control handler,
// which the system runs on a thread of its own, and by one exit handler, both
// set up once. The console handler removes the process's own files and lets
// the next handler, in the end the system's, end the process as it would
// have. A lock stands in for the blocked signals of POSIX: while the run
// holds it, the handler waits.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/interruption.h"
#include "base/system_paths.h"

namespace {

struct TempFile {
  std::wstring path;
  DWORD owner;
};

SRWLOCK listLock = SRWLOCK_INIT;
std::vector<TempFile> tempFiles;  // changed only under listLock
bool listEnded = false;           // once the exit handler has emptied the list
int holdDepth = 0;                // touched by the run's own thread only
bool exitHandlerSet = false;

// The file is open for writing; created with FILE_SHARE_DELETE, it goes as
// soon as the ending process closes it. One made read-only for its commit is
// made writable first: Windows removes no read-only file.
void RemoveFile(const std::wstring& path) {
  if (DeleteFileW(path.c_str()) || GetLastError() != ERROR_ACCESS_DENIED) return;
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) return;
  SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  DeleteFileW(path.c_str());
}

// Called with listLock held.
void RemoveOwnFiles() {
  if (listEnded) return;
  const DWORD self = GetCurrentProcessId();
  for (const TempFile& file : tempFiles)
    if (file.owner == self) RemoveFile(file.path);
}

BOOL WINAPI RemoveOnEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    AcquireSRWLockExclusive(&listLock);
    RemoveOwnFiles();
    ReleaseSRWLockExclusive(&listLock);
  }
  // Not handled here: the process ends as it would have without this handler.
  return FALSE;
}

void RemoveAtExit() {
  HeldInterruptions held;
  RemoveOwnFiles();
  listEnded = true;
}

}  // namespace

void HoldInterruptions() {
  if (holdDepth++ > 0) return;
  // Set once, before the lock is first taken, and kept: the system may hold
  // its own lock of the handler list while a handler runs, and one that
  // waits here for the run must not meet the run waiting there. With nothing
  // listed, it changes nothing.
  static const bool handlerSet = SetConsoleCtrlHandler(RemoveOnEvent, TRUE) != 0;
  (void)handlerSet;
  AcquireSRWLockExclusive(&listLock);
}

void ReleaseInterruptions() {
  if (--holdDepth == 0) ReleaseSRWLockExclusive(&listLock);
}

void RegisterTempFile(const std::string& path) {
  HeldInterruptions held;
  if (!exitHandlerSet) {
    std::atexit(RemoveAtExit);
    exitHandlerSet = true;
  }
  tempFiles.push_back({SystemPath(path), GetCurrentProcessId()});
}

void UnregisterTempFile(const std::string& path) {
  HeldInterruptions held;
  const std::wstring name = SystemPath(path);
  const DWORD self = GetCurrentProcessId();
  std::erase_if(tempFiles,
                [&](const TempFile& file) { return file.owner == self && file.path == name; });
}
