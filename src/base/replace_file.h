// Replacing a file so that it is either the old one or the whole new one: the
// new content goes into a temporary file beside the target, which takes the
// target's place only once it has been written, handed to the device and
// closed without error.
#pragma once

#include <cstdint>
#include <string>

#include "base/files.h"

// A replacement under way, of targetPath (the file behind a link, for a
// link). Either file is the open temporary file at tempPath, or, when the
// target is written in place, tempPath is empty, file is null, oldBytes holds
// what the target held and newBytes gathers what it is to hold.
// restoreError tells, after a failed commit in place, why the old bytes could
// not be written back either.
struct PendingFile {
  std::string targetPath;
  std::string tempPath;
  FileHandle file;
  std::string oldBytes;
  std::string newBytes;
  FileError restoreError;
};

// The temporary file that stands in for targetPath until the replacement
// ends: in the target's folder, "zelk-", token as 16 lower-case hex digits and
// ".tmp", a name as long whatever the target's is. The same folder, so that
// the rename stays within one file system.
std::string TempPathFor(const std::string& targetPath, std::uint64_t token);

// Begins to replace targetPath. A symbolic link at targetPath is kept: the
// file it leads to is the one to be replaced. A failure, with nothing created,
// when targetPath names no file (empty, ending in a separator), when what
// stands there is not a regular file (a folder, a device, a FIFO, a socket),
// when an existing target cannot be opened for writing (read-only), or when
// neither a temporary file can be created nor the target written in place.
//
// The target is written in place, its old bytes kept to be written back if
// that fails, when it has further hard links, which a rename would split
// from it, or when its folder takes no new file; otherwise the replacement
// goes through a temporary file.
FileError BeginReplace(const std::string& targetPath, PendingFile* pending);

// Whether BeginReplace(targetPath) would begin, told without creating or
// changing anything: none of its refusals applies, and the folder of a target
// that does not exist yet would take the temporary file.
FileError CanReplace(const std::string& targetPath);

// Writes bytes to the replacement.
FileError WritePending(PendingFile* pending, const std::string& bytes);

// Ends the replacement: the temporary file is handed to the device, given the
// permissions, owner and group of the file it replaces where the process may,
// closed and moved over the target; or the target is written in place. When
// any of that failed, the temporary file is gone and the target holds what it
// held, unless a write in place failed and its old bytes could not be written
// back (restoreError).
FileError CommitReplace(PendingFile* pending);

// Closes and removes the temporary file; the target stays as it was.
void AbandonReplace(PendingFile* pending);
