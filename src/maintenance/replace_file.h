// Replacing a file so that it is either the old one or the whole new one: the
// new content goes into a temporary file beside the target, which takes the
// target's place only once it has been written and closed without error.
#pragma once

#include <string>

#include "driver/files.h"

// A replacement under way: file is the open temporary file at tempPath.
struct PendingFile {
  std::string targetPath;
  std::string tempPath;
  FileHandle file;
};

// The temporary file that stands in for targetPath until the replacement ends:
// the same folder, so that the rename stays within one file system.
std::string TempPathFor(const std::string& targetPath);

// Creates the temporary file for targetPath. False, with nothing created, when
// targetPath names no file (empty, a folder) or the temporary file cannot be
// created.
bool BeginReplace(const std::string& targetPath, PendingFile* pending);

// Writes bytes to the temporary file. False when the write failed.
bool WritePending(PendingFile* pending, const std::string& bytes);

// Closes the temporary file, checking every earlier write, and moves it over
// the target. False when any of that failed; the temporary file is then gone
// and the target as it was.
bool CommitReplace(PendingFile* pending);

// Closes and removes the temporary file; the target stays as it was.
void AbandonReplace(PendingFile* pending);
