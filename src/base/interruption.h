// One list of the temporary files a process must not leave behind, removed
// at its end however it ends (docs/design.md, "Temporary files").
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
