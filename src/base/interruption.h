// The temporary files a process has made and must not leave behind: one list,
// whose files go when the process ends, by its normal exit (the fatal exit
// included) or by an interruption: SIGHUP, SIGINT, SIGQUIT or SIGTERM on
// POSIX (and SIGPIPE or SIGXFSZ that another process sends), Ctrl+C,
// Ctrl+Break or the closing of its console on Windows. An interruption then
// takes its usual course, so that the process still ends the way it says
// which one came. A SIGPIPE or SIGXFSZ that a write of the run brings on
// while a file is listed does not end it: the write fails, and the caller's
// failure path removes the file. Each entry belongs to the process that
// listed it: a child forked from it never removes its parent's files. A kill
// that no process can catch (SIGKILL, a power cut) leaves the file; see
// docs/reliability.md.
#pragma once

#include <string>

// Holds interruptions back until as many ReleaseInterruptions as holds, so
// that a step and the change of the list happen as one: a file just created
// is removed by an interruption that follows, a file just renamed is not. An
// interruption that comes while held takes effect at the release.
void HoldInterruptions();
void ReleaseInterruptions();

// Holds interruptions back for as long as it lives.
struct HeldInterruptions {
  HeldInterruptions() { HoldInterruptions(); }
  ~HeldInterruptions() { ReleaseInterruptions(); }
  HeldInterruptions(const HeldInterruptions&) = delete;
  HeldInterruptions& operator=(const HeldInterruptions&) = delete;
};

// Lists the file at path (UTF-8) as this process's temporary file: from now
// on the end of the process removes it. Call it while interruptions are held,
// before or right after the file is created; the first call sets the handlers
// up, once for the whole run.
void RegisterTempFile(const std::string& path);

// Takes path off this process's list, so that the end of the process leaves
// whatever has that name by now. Call it while interruptions are held, right
// after the file was renamed or removed.
void UnregisterTempFile(const std::string& path);
