// Removing the one temporary file a run has open when the run is interrupted:
// by SIGHUP, SIGINT, SIGQUIT or SIGTERM on POSIX (and SIGPIPE or SIGXFSZ
// that another process sends), by Ctrl+C, Ctrl+Break or the closing of its
// console on Windows. The interruption then takes its usual course, so that
// the process still ends the way it says which one came. A SIGPIPE or SIGXFSZ
// that a write of the run brings on does not end it: the write fails, and the
// caller's failure path removes the file. A kill that no process can catch
// (SIGKILL, a power cut) leaves the file; see docs/reliability.md.
#pragma once

#include <string>

// Holds interruptions back until as many ReleaseInterruptions as holds, so
// that a step and the change of what an interruption removes happen as one:
// a file just created is removed by an interruption that follows, a file just
// renamed is not. An interruption that comes while held takes effect at the
// release.
void HoldInterruptions();
void ReleaseInterruptions();

// Holds interruptions back for as long as it lives.
struct HeldInterruptions {
  HeldInterruptions() { HoldInterruptions(); }
  ~HeldInterruptions() { ReleaseInterruptions(); }
  HeldInterruptions(const HeldInterruptions&) = delete;
  HeldInterruptions& operator=(const HeldInterruptions&) = delete;
};

// From now on an interruption removes the file at path (UTF-8), and only that
// name, before it ends the process. The name is copied here, before the
// handler can see it. Call it while interruptions are held, right after the
// file was created. One name at a time: a second one takes the first one's
// place.
void RemoveOnInterruption(const std::string& path);

// When path is the name an interruption removes: an interruption removes
// nothing any more and ends the process as it would have before
// RemoveOnInterruption. Call it while interruptions are held, right after the
// file was renamed or removed.
void KeepOnInterruption(const std::string& path);
