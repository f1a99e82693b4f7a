// Replacing a file so that it is either the old one or the whole new one: the
// new content goes into a temporary file beside the target, which takes the
// target's place only once it has been written and closed without error.
#pragma once

#include <cstdint>
#include <string>

#include "base/files.h"

// A replacement under way: file is the open temporary file at tempPath, which
// is to take the place of targetPath (the file behind a link, for a link).
struct PendingFile {
  std::string targetPath;
  std::string tempPath;
  FileHandle file;
};

// The temporary file that stands in for targetPath until the replacement ends:
// targetPath followed by a dot, token as 16 lower-case hex digits and ".tmp".
// The same folder, so that the rename stays within one file system.
std::string TempPathFor(const std::string& targetPath, std::uint64_t token);

// Creates path and opens it for writing, but only when nothing stands there,
// not even a symbolic link leading nowhere: what is there is never opened,
// emptied or followed. Null when something is there or path cannot be created.
FileHandle CreateNewFile(const std::string& path);

// Creates a temporary file of a name no other file has for targetPath. A
// symbolic link at targetPath is kept: the file it leads to is the one to be
// replaced. False, with nothing created, when targetPath names no file (empty,
// a folder), when an existing target cannot be opened for writing (read-only),
// or when no temporary file can be created.
bool BeginReplace(const std::string& targetPath, PendingFile* pending);

// Writes bytes to the temporary file. False when the write failed.
bool WritePending(PendingFile* pending, const std::string& bytes);

// Closes the temporary file, checking every earlier write, gives it the
// permissions of the file it replaces and moves it over the target. False
// when any of that failed; the temporary file is then gone and the target as
// it was.
bool CommitReplace(PendingFile* pending);

// Closes and removes the temporary file; the target stays as it was.
void AbandonReplace(PendingFile* pending);
