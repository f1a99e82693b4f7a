#include "base/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <random>
#include <system_error>

#include "base/file_system.h"
#include "base/interruption.h"
#include "base/stream_text.h"
#include "base/system_paths.h"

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
// leads to, so that the link stays a link; a link leading nowhere stays as
// it is, and KindOfFile refuses it.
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

// The refusal for a path that stands there but is no regular file: no system
// call fails for it.
FileError NotRegular(const std::string& path) {
  return Refused(IsDirectory(path) ? FileRefusal::kFolder : FileRefusal::kNotRegular);
}

// What stands at replaced, the file behind a target, in *kind; a failure when
// a replacement of it is refused from the start.
FileError CheckRefusals(const std::string& replaced, FileKind* kind) {
  if (!NamesAFile(replaced)) return Refused(FileRefusal::kFolder);
  FileResult<FileKind> looked = KindOfFile(replaced);
  *kind = looked.value;
  if (looked.error.failed()) return looked.error;
  if (*kind == FileKind::kOther) return NotRegular(replaced);
  // A read-only file is one the user keeps from being written: it is not
  // replaced either.
  if (*kind == FileKind::kNothing) return {};
  return CanOpenForWriting(replaced);
}

FileError BeginWithTemporary(const std::string& targetPath, PendingFile* pending) {
  FileError error;
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    std::string tempPath = TempPathFor(targetPath, RandomToken());
    // Listed and created as one step, listed first so that a list that
    // cannot grow leaves no file.
    HeldInterruptions held;
    RegisterTempFile(tempPath);
    // Never readable by more than the target: no moment shows a private
    // file to others.
    FileResult<FileHandle> created =
        CreateExclusive(tempPath, pending->rightsOf.value_or(targetPath));
    if (!created.value) UnregisterTempFile(tempPath);
    error = created.error;
    // Only a name that is taken is worth another draw; a folder that takes
    // no new file refuses every name alike.
    if (!created.value && error.code == EEXIST) continue;
    if (!created.value) return error;
    pending->targetPath = targetPath;
    pending->tempPath = std::move(tempPath);
    pending->file = std::move(created.value);
    return {};
  }
  return error;
}

// Removes the temporary file of a replacement that failed.
void RemoveTemporary(const std::string& tempPath) {
  std::error_code error;
  // Windows refuses to remove a file that has just been made read-only.
  fs::permissions(PathFromUtf8(tempPath), fs::perms::owner_write, fs::perm_options::add, error);
  HeldInterruptions held;
  RemoveFile(tempPath);
  UnregisterTempFile(tempPath);
}

// Gives the temporary file what the user set on the target and the rights of
// the target or of rightsOf, so that nobody gains or loses one by the
// replacement. Through the open file, before the sync: its name could be
// anyone's by the time it is closed.
FileError GiveRights(PendingFile* pending) {
  std::FILE* file = pending->file.get();
  const bool targetStands = KindOfFile(pending->targetPath).value == FileKind::kRegular;
  FileError error;
  if (pending->rightsOf.has_value()) {
    error = CopyRights(*pending->rightsOf, file, pending->targetPath);
  } else if (targetStands) {
    error = CopyRights(pending->targetPath, file);
  }
  // After the owner is given: a change of owner takes some attributes away.
  if (targetStands) CopyAttributes(pending->targetPath, file);
  return error;
}

// The temporary file handed to the device and closed: the first failure of the two.
FileError SyncAndClose(PendingFile* pending) {
  FileError synced = SyncToDevice(pending->file.get());
  FileError closed = CloseChecked(std::move(pending->file));
  return synced.failed() ? synced : closed;
}

// Renames the temporary file over the target and takes it off the list in
// one step: a name that is gone is never removed.
FileError MoveIntoPlace(const std::string& tempPath, const std::string& targetPath) {
  HeldInterruptions held;
  FileError error = RenameOver(tempPath, targetPath);
  if (!error.failed()) UnregisterTempFile(tempPath);
  return error;
}

}  // namespace

std::string TempPathFor(const std::string& targetPath, std::uint64_t token) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string hex(16, '0');
  for (int i = 15; i >= 0; --i, token >>= 4)
    hex[static_cast<std::size_t>(i)] = kHexDigits[token & 0xF];
  return FolderOf(targetPath) + "zelk-" + hex + ".tmp";
}

FileError BeginReplace(const std::string& targetPath, PendingFile* pending) {
  std::string replaced = FileBehind(targetPath);
  FileKind kind = FileKind::kNothing;
  if (FileError refused = CheckRefusals(replaced, &kind); refused.failed()) return refused;
  if (FileError error = BeginWithTemporary(replaced, pending); error.failed()) return error;
  unsigned names = kind == FileKind::kRegular ? LinkCount(replaced) : 1;
  pending->otherNames = names > 1 ? names - 1 : 0;
  return {};
}

FileError CanReplace(const std::string& targetPath) {
  std::string replaced = FileBehind(targetPath);
  FileKind kind = FileKind::kNothing;
  if (FileError refused = CheckRefusals(replaced, &kind); refused.failed()) return refused;
  return FolderTakesNewFile(FolderOf(replaced));
}

FileError WritePending(PendingFile* pending, const std::string& bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), pending->file.get()) == bytes.size()) return {};
  return LastStreamError();
}

FileError CommitReplace(PendingFile* pending) {
  FileError error = GiveRights(pending);
  if (error.failed()) {
    pending->file.reset();
  } else {
    error = SyncAndClose(pending);
  }
  if (!error.failed()) {
    // Looked at again right before the rename: what has come to stand at the
    // target since the start and is not a regular file is never replaced.
    if (KindOfFile(pending->targetPath).value == FileKind::kOther) {
      error = NotRegular(pending->targetPath);
    } else {
      error = MoveIntoPlace(pending->tempPath, pending->targetPath);
    }
  }
  if (error.failed()) {
    RemoveTemporary(pending->tempPath);
    return error;
  }
  return SyncFolder(FolderOf(pending->targetPath));
}

void AbandonReplace(PendingFile* pending) {
  if (pending->tempPath.empty()) return;
  pending->file.reset();
  RemoveTemporary(pending->tempPath);
}
