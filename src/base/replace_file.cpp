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

// Whether path has a name after its folder part.
bool NamesAFile(const std::string& path) {
  return FolderOf(path).size() < path.size();
}

// The refusal for a path that stands there but is no regular file: no system
// call fails for it.
FileError NotRegular(const std::string& path) {
  return Refused(IsDirectory(path) ? FileRefusal::kFolder : FileRefusal::kNotRegular);
}

// The file a replacement of targetPath writes and what stands there.
struct ReplacedFile {
  std::string path;
  FileKind kind = FileKind::kNothing;
};

// The first step of BeginReplace, and all of CanReplace but its look at the
// folder: the file behind targetPath and what stands there, or the refusal
// that a replacement of it gets from the start.
FileResult<ReplacedFile> CheckReplacement(const std::string& targetPath) {
  ReplacedFile replaced{FileBehind(targetPath), FileKind::kNothing};
  if (!NamesAFile(replaced.path)) return {replaced, Refused(FileRefusal::kFolder)};
  FileResult<FileKind> looked = KindOfFile(replaced.path);
  replaced.kind = looked.value;
  if (looked.error.failed()) return {replaced, looked.error};
  if (looked.value == FileKind::kOther) return {replaced, NotRegular(replaced.path)};
  if (looked.value == FileKind::kNothing) return {replaced, {}};
  // A read-only file is one the user keeps from being written: it is not
  // replaced either.
  return {replaced, CanOpenForWriting(replaced.path)};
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
  FileResult<ReplacedFile> replaced = CheckReplacement(targetPath);
  if (replaced.error.failed()) return replaced.error;
  const std::string& path = replaced.value.path;
  if (FileError error = BeginWithTemporary(path, pending); error.failed()) return error;
  unsigned names = replaced.value.kind == FileKind::kRegular ? LinkCount(path) : 1;
  pending->otherNames = names > 1 ? names - 1 : 0;
  return {};
}

FileError CanReplace(const std::string& targetPath) {
  FileResult<ReplacedFile> replaced = CheckReplacement(targetPath);
  if (replaced.error.failed()) return replaced.error;
  // What BeginWithTemporary would meet first: a folder that takes no new file.
  return FolderTakesNewFile(FolderOf(replaced.value.path));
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
