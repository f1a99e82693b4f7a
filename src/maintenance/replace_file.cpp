/*
 * A replacement passes through one PendingFile: BeginReplace fills it, WritePending may follow any
 * number of times, and CommitReplace or AbandonReplace ends it, closing the handle.
 */
#include "maintenance/replace_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

std::string TempPathFor(const std::string& targetPath) { return targetPath + ".rebuild.tmp"; }

bool BeginReplace(const std::string& targetPath, PendingFile* pending) {
  std::error_code error;
  // An empty path or one ending in a separator has no filename; is_directory catches a folder
  // named without the separator.
  std::filesystem::path target(targetPath);
  // A folder could never be replaced by the rename at the end.
  if (!target.has_filename() || std::filesystem::is_directory(target, error)) return false;
  std::string tempPath = TempPathFor(targetPath);
  FileHandle file = OpenFile(tempPath, "w");
  if (!file) return false;
  // Filled in only once the temporary file is open, so a refusal leaves *pending untouched.
  pending->targetPath = targetPath;
  pending->tempPath = tempPath;
  pending->file = std::move(file);
  return true;
}

bool WritePending(PendingFile* pending, const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), pending->file.get()) == bytes.size();
}

bool CommitReplace(PendingFile* pending) {
  // Closing comes first: buffered bytes may fail only when flushed, and Windows may refuse to
  // rename an open file.
  bool closed = CloseChecked(std::move(pending->file));
  std::error_code error;
  // std::filesystem::rename replaces an existing target on Windows as well,
  // where std::rename refuses to.
  if (closed) std::filesystem::rename(pending->tempPath, pending->targetPath, error);
  if (closed && !error) return true;
  std::remove(pending->tempPath.c_str());
  return false;
}

void AbandonReplace(PendingFile* pending) {
  pending->file.reset();
  std::remove(pending->tempPath.c_str());
}
