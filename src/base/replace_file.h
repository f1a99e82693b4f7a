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

// Begins to replace targetPath (the file behind it, for a link) by creating
// the temporary file beside it with no permission the target lacks; refuses a
// target that is no regular file, cannot be written, or whose folder takes no
// new file.
FileError BeginReplace(const std::string& targetPath, PendingFile* pending);

// Whether BeginReplace(targetPath) would begin, told without creating or
// changing anything: none of its refusals applies, and the target's folder
// would take the temporary file.
FileError CanReplace(const std::string& targetPath);

// Appends bytes to the temporary file as they are, no line end converted.
FileError WritePending(PendingFile* pending, const std::string& bytes);

// Gives the temporary file the target's attributes and rights (or rightsOf's),
// syncs it and renames it over the target, then syncs the folder; on failure
// the target is as it was, unless only the folder's sync failed.
FileError CommitReplace(PendingFile* pending);

// Closes and removes the temporary file; the target stays as it was.
void AbandonReplace(PendingFile* pending);
