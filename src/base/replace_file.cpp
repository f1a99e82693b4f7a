#include "base/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <random>
#include <system_error>

#include "base/interruption.h"

namespace fs = std::filesystem;

namespace {

// A name of 64 random bits is taken only by chance; a few new draws get past that.
constexpr int kTempNameAttempts = 8;

// Where a path's folder part ends. Windows takes both slashes and a drive's colon.
constexpr const char* kSeparators = fs::path::preferred_separator == '/' ? "/" : "/\\:";

std::uint64_t RandomToken() {
  try {
    std::random_device source;
    return (std::uint64_t{source()} << 32) ^ source();
  } catch (const std::exception&) {
    // No source of randomness: the exclusive creation still refuses a taken
    // name, so the worst a fixed token can do is make the replacement give up.
    return 0;
  }
}

// The file a replacement of path writes: for a symbolic link, the file it
// leads to, so that the link stays a link; a link leading nowhere is
// replaced itself.
std::string FileBehind(const std::string& path) {
  std::error_code error;
  fs::path native = PathFromUtf8(path);
  if (!fs::is_symlink(fs::symlink_status(native, error))) return path;
  fs::path real = fs::canonical(native, error);
  return error ? path : Utf8FromPath(real);
}

bool NamesAFile(const std::string& path) {
  return !path.empty() && std::string_view(kSeparators).find(path.back()) == std::string::npos;
}

// The folder part of path, its separator kept; empty for a bare name.
std::string FolderOf(const std::string& path) {
  std::size_t folderEnd = path.find_last_of(kSeparators);
  return folderEnd == std::string::npos ? "" : path.substr(0, folderEnd + 1);
}

// The errno value for a path that stands there but is no regular file: no
// system call gives one for it.
int NotRegularCode(const std::string& path) {
  return IsDirectory(path) ? EISDIR : EINVAL;
}

// What stands at replaced, the file behind a target, in *kind; false, with
// errno saying why, when a replacement of it is refused from the start.
bool PassesRefusals(const std::string& replaced, FileKind* kind) {
  // errno for the refusals that no system call gave a code for.
  if (!NamesAFile(replaced)) {
    errno = EISDIR;
    return false;
  }
  errno = 0;
  *kind = KindOfFile(replaced);
  if (*kind == FileKind::kOther) {
    // A file that could be looked at but is none to replace has no code of
    // its own; one that could not be looked at keeps the system's.
    if (errno == 0) errno = NotRegularCode(replaced);
    return false;
  }
  // A read-only file is one the user keeps from being written: it is not
  // replaced either.
  return *kind == FileKind::kNothing || CanOpenForWriting(replaced);
}

bool BeginWithTemporary(const std::string& targetPath, PendingFile* pending) {
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    std::string tempPath = TempPathFor(targetPath, RandomToken());
    // Created and handed to the interruption handler as one step.
    HeldInterruptions held;
    FileHandle file = CreateExclusive(tempPath);
    if (file) RemoveOnInterruption(tempPath);
    // Only a name that is taken is worth another draw; a folder that takes
    // no new file refuses every name alike.
    if (!file && errno == EEXIST) continue;
    if (!file) return false;
    pending->targetPath = targetPath;
    pending->tempPath = std::move(tempPath);
    pending->file = std::move(file);
    return true;
  }
  return false;
}

// Removes the temporary file of a replacement that failed, keeping errno as
// the failure left it for the caller's report.
void RemoveTemporary(const std::string& tempPath) {
  int why = errno;
  std::error_code error;
  // Windows refuses to remove a file that has just been made read-only.
  fs::permissions(PathFromUtf8(tempPath), fs::perms::owner_write, fs::perm_options::add, error);
  HeldInterruptions held;
  RemoveFile(tempPath);
  KeepOnInterruption(tempPath);
  errno = why;
}

// Renames the temporary file over the target and takes it from the
// interruption handler in one step: a name that is gone is never removed.
bool MoveIntoPlace(const std::string& tempPath, const std::string& targetPath) {
  HeldInterruptions held;
  if (!RenameOver(tempPath, targetPath)) return false;
  KeepOnInterruption(tempPath);
  return true;
}

}  // namespace

std::string TempPathFor(const std::string& targetPath, std::uint64_t token) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string hex(16, '0');
  for (int i = 15; i >= 0; --i, token >>= 4)
    hex[static_cast<std::size_t>(i)] = kHexDigits[token & 0xF];
  return FolderOf(targetPath) + "zelk-" + hex + ".tmp";
}

bool BeginReplace(const std::string& targetPath, PendingFile* pending) {
  std::string replaced = FileBehind(targetPath);
  FileKind kind = FileKind::kNothing;
  if (!PassesRefusals(replaced, &kind)) return false;
  if (!BeginWithTemporary(replaced, pending)) return false;
  unsigned names = kind == FileKind::kRegular ? LinkCount(replaced) : 1;
  pending->otherNames = names > 1 ? names - 1 : 0;
  return true;
}

bool CanReplace(const std::string& targetPath) {
  std::string replaced = FileBehind(targetPath);
  FileKind kind = FileKind::kNothing;
  return PassesRefusals(replaced, &kind) && FolderTakesNewFile(FolderOf(replaced));
}

bool WritePending(PendingFile* pending, const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), pending->file.get()) == bytes.size();
}

bool CommitReplace(PendingFile* pending) {
  if (KindOfFile(pending->targetPath) == FileKind::kRegular) {
    // Through the open file, before the sync: its name could be anyone's by
    // the time it is closed. Where the platform cannot set them, the new file
    // keeps what it was created with.
    TakeOwner(pending->targetPath, pending->file.get());
    CopyPermissions(pending->targetPath, pending->file.get());
  }
  if (!SyncToDevice(pending->file.get())) {
    // The reason is the sync's, not the close's that follows it.
    int why = errno;
    CloseChecked(std::move(pending->file));
    errno = why;
    RemoveTemporary(pending->tempPath);
    return false;
  }
  if (!CloseChecked(std::move(pending->file))) {
    RemoveTemporary(pending->tempPath);
    return false;
  }
  // Looked at again right before the rename: what has come to stand at the
  // target since the start and is not a regular file is never replaced.
  if (KindOfFile(pending->targetPath) == FileKind::kOther) {
    errno = NotRegularCode(pending->targetPath);
    RemoveTemporary(pending->tempPath);
    return false;
  }
  if (!MoveIntoPlace(pending->tempPath, pending->targetPath)) {
    RemoveTemporary(pending->tempPath);
    return false;
  }
  return SyncFolder(FolderOf(pending->targetPath));
}

void AbandonReplace(PendingFile* pending) {
  if (pending->tempPath.empty()) return;
  pending->file.reset();
  RemoveTemporary(pending->tempPath);
}
