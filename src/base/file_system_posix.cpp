#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/file_system.h"
#include "base/stream_text.h"
#include "base/system_paths.h"

namespace {

FileError LastError() {
  return SystemError(errno);
}

// A plain file of one name that the process owns, as lstat saw it: a
// symbolic link is no plain file here, and a FIFO is never opened.
bool IsOwnPlainFile(const std::string& path, struct stat* info) {
  return lstat(path.c_str(), info) == 0 && S_ISREG(info->st_mode) && info->st_nlink == 1 &&
         info->st_uid == geteuid();
}

// The mode to create a file with that stands in for the file at
// permissionsOf: its owner's bits only, since until the new file has that
// file's group its group bits would be for another group; 0666, less the
// umask, when permissionsOf names no regular file.
mode_t CreationMode(const std::string& permissionsOf) {
  struct stat info {};
  if (permissionsOf.empty() || stat(permissionsOf.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return 0666;
  return info.st_mode & S_IRWXU;
}

}  // namespace

FileError LastStreamError() {
  return LastError();
}

bool EmptiesByRemaking(const std::string& path) {
  // ext4 writes a file that was emptied by O_TRUNC and written again back to
  // the disk at its close, and a new file it does not. A link, a device or a
  // file of several names is emptied where it stands, so that every name and
  // reader sees the new content.
  struct stat info {};
  return IsOwnPlainFile(path, &info);
}

FileHandle RemakeEmpty(const std::string& path) {
  struct stat old {};
  if (!IsOwnPlainFile(path, &old)) return nullptr;
  // Opened, not emptied: whether this process may write it, as the system
  // decides it, before anything is removed.
  int probe = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK);
  if (probe < 0) return nullptr;
  struct stat opened {};
  bool same = fstat(probe, &opened) == 0 && opened.st_dev == old.st_dev &&
              opened.st_ino == old.st_ino && opened.st_nlink == 1;
  close(probe);
  if (!same || unlink(path.c_str()) != 0) return nullptr;
  FileHandle fresh = CreateExclusive(path).value;
  if (!fresh) return nullptr;
  // The umask took bits away, and the folder may give another group.
  const int fd = fileno(fresh.get());
  struct stat made {};
  if (fstat(fd, &made) == 0 && made.st_gid != old.st_gid) {
    (void)fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  (void)fchmod(fd, old.st_mode & 07777);
  return fresh;
}

FileResult<FileHandle> OpenFile(const std::string& path, const char* mode) {
  // On POSIX fopen opens a directory for reading and only the reads fail.
  if (IsDirectory(path)) return {nullptr, Refused(FileRefusal::kFolder)};
  // "e": opened with O_CLOEXEC, so that no exec can take it along.
  std::string binaryMode = std::string(mode) + "be";
  FileHandle file(std::fopen(path.c_str(), binaryMode.c_str()));
  if (!file) return {nullptr, LastError()};
  return {std::move(file), {}};
}

std::optional<std::uint64_t> RegularFileSize(std::FILE* file) {
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(info.st_size);
}

bool ReachesChildren(std::FILE* file) {
  int flags = fcntl(fileno(file), F_GETFD);
  return flags >= 0 && (flags & FD_CLOEXEC) == 0;
}

FileError RemoveFile(const std::string& path) {
  // unlink, not remove: a folder is no file to remove.
  if (unlink(path.c_str()) == 0 || errno == ENOENT) return {};
  return LastError();
}

FileError RenameOver(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return {};
  return LastError();
}

bool IsDirectory(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(PathFromUtf8(path), error);
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  bool same = std::filesystem::equivalent(PathFromUtf8(a), PathFromUtf8(b), error);
  return same && !error;
}

FileResult<FileKind> KindOfFile(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return {FileKind::kOther, LastError()};
    struct stat own {};
    return KindOfMissing(lstat(path.c_str(), &own) == 0);
  }
  return {S_ISREG(info.st_mode) ? FileKind::kRegular : FileKind::kOther, {}};
}

FileResult<FileHandle> CreateExclusive(const std::string& path, const std::string& permissionsOf) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, CreationMode(permissionsOf));
  if (fd < 0) return {nullptr, LastError()};
  FileHandle file(fdopen(fd, "wb"));
  if (!file) {
    // The file is this call's own, and of no use without its stream; the
    // reason is the stream's.
    FileError error = LastError();
    close(fd);
    unlink(path.c_str());
    return {nullptr, error};
  }
  return {std::move(file), {}};
}

FileError SyncToDevice(std::FILE* file) {
  if (std::fflush(file) != 0 || fsync(fileno(file)) != 0) return LastError();
  return {};
}

void TakeOwner(const std::string& from, std::FILE* file) {
  struct stat info {};
  if (stat(from.c_str(), &info) != 0) return;
  // Only a privileged process may give the file away; others keep it, with
  // the group where they belong to it.
  if (fchown(fileno(file), info.st_uid, info.st_gid) != 0) {
    (void)fchown(fileno(file), static_cast<uid_t>(-1), info.st_gid);
  }
}

FileError CopyPermissions(const std::string& from, std::FILE* file) {
  // fchmod, not chmod: another process could have put something else at the
  // name by now.
  struct stat info {};
  if (stat(from.c_str(), &info) != 0 || fchmod(fileno(file), info.st_mode & 07777) != 0)
    return LastError();
  return {};
}

unsigned LinkCount(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return 1;
  return static_cast<unsigned>(info.st_nlink);
}

FileError CanOpenForWriting(const std::string& path) {
  // O_NONBLOCK: should the file have turned into a FIFO since it was looked
  // at, the open fails at once instead of waiting for a reader.
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return LastError();
  close(fd);
  return {};
}

FileError FolderTakesNewFile(const std::string& path) {
  if (access(path.empty() ? "." : path.c_str(), W_OK | X_OK) == 0) return {};
  return LastError();
}

FileError SyncFolder(const std::string& path) {
  // So that a rename in the folder is not undone by a power cut.
  int fd = open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    // A folder the process may write to but not read has no descriptor to sync.
    if (errno == EACCES || errno == EPERM) return {};
    return LastError();
  }
  FileError error;
  // Some file systems sync no folder and say so with EINVAL.
  if (fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) error = LastError();
  close(fd);
  return error;
}

namespace {

// What an open for writing may wait on, or hand writes that wait.
bool CanWait(mode_t mode) {
  return S_ISFIFO(mode) || S_ISSOCK(mode);
}

}  // namespace

FileResult<FileHandle> OpenForWriting(const std::string& path) {
  if (IsDirectory(path)) return {nullptr, Refused(FileRefusal::kFolder)};
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && CanWait(info.st_mode)) {
    return {nullptr, Refused(FileRefusal::kNotRegular)};
  }
  // O_NONBLOCK: should a FIFO have come to stand there since it was looked
  // at, the open fails at once (ENXIO without a reader) instead of waiting.
  // A device that opens at once (/dev/null) is taken.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return {nullptr, LastError()};
  FileError error;
  if (fstat(fd, &info) != 0) {
    error = LastError();
  } else if (CanWait(info.st_mode)) {
    error = Refused(FileRefusal::kNotRegular);
  } else if (int flags = fcntl(fd, F_GETFL);
             flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = LastError();
  }
  FileHandle file(error.failed() ? nullptr : fdopen(fd, "wb"));
  if (!file) {
    if (!error.failed()) error = LastError();
    close(fd);
    return {nullptr, error};
  }
  return {std::move(file), {}};
}

std::string OwnExecutablePath() {
  // Linux names the running executable here; elsewhere it names nothing,
  // and no file is taken for the executable.
  return "/proc/self/exe";
}
