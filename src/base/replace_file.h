// Replacing a file so that it is either the old one or the whole new one: the
// new content goes into a temporary file beside the target, which takes the
// target's place only once it has been written, handed to the device and
// closed without error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/stream_text.h"

// A replacement under way, of targetPath (the file behind a link, for a
// link), through the open temporary file at tempPath. otherNames counts the
// further hard links the target had at the start: they keep the old file.
// rightsOf, set before BeginReplace, names the file whose readers the new
// file gets when they are not the target's own: a file made from it, such as
// a decoded copy, is readable by no one who may not read it.
struct PendingFile {
  std::optional<std::string> rightsOf;
  std::string targetPath;
  std::string tempPath;
  FileHandle file;
  unsigned otherNames = 0;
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
// no temporary file can be created beside it (its folder takes no new file).
//
// A target is never written in place, where a kill in the middle would leave
// a file that is neither the old one nor the new: one with further hard links
// is replaced by a rename as any other, and its other names keep the old
// file (otherNames); one in a folder that takes no new file is refused.
// The temporary file is made with no permission the target (or rightsOf)
// lacks (on POSIX its owner bits only, the rest given at CommitReplace), so
// that others never read a private file through it. While the temporary file
// stands, the end of the process removes it: an interruption, the fatal exit
// or any other exit (base/interruption.h).
FileError BeginReplace(const std::string& targetPath, PendingFile* pending);

// Whether BeginReplace(targetPath) would begin, told without creating or
// changing anything: none of its refusals applies, and the target's folder
// would take the temporary file.
FileError CanReplace(const std::string& targetPath);

// Appends bytes to the temporary file as they are, no line end converted.
FileError WritePending(PendingFile* pending, const std::string& bytes);

// Ends the replacement: the temporary file is given what the user set on the
// file it replaces (CopyAttributes) and its rights, or those of rightsOf
// (CopyRights), handed to the device, closed and
// moved over the target, and then the folder's entries
// are handed to the device too. When any of that failed, the temporary file
// is gone and the target holds what it held, except when only the sync of
// the folder failed: the new file then stands at the target, but a power cut
// could still bring the old one back.
FileError CommitReplace(PendingFile* pending);

// Closes and removes the temporary file; the target stays as it was.
void AbandonReplace(PendingFile* pending);
