// Where a path meets a POSIX system: paths are the bytes the program holds.
#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

FileHandle OpenFile(const std::string& path, const char* mode) {
  // On POSIX fopen opens a directory for reading and only the reads fail.
  if (IsDirectory(path)) {
    errno = EISDIR;
    return nullptr;
  }
  std::string binaryMode = std::string(mode) + "b";
  return FileHandle(std::fopen(path.c_str(), binaryMode.c_str()));
}

std::filesystem::path PathFromUtf8(const std::string& path) {
  return std::filesystem::path(path);
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  return path.string();
}

bool RemoveFile(const std::string& path) {
  errno = 0;
  // unlink, not remove: a folder is no file to remove.
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool RenameOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// Creating and replacing files

FileKind KindOfFile(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    return errno == ENOENT ? FileKind::kNothing : FileKind::kOther;
  }
  return S_ISREG(info.st_mode) ? FileKind::kRegular : FileKind::kOther;
}

FileHandle CreateExclusive(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    // The file is this call's own, and of no use without its stream; the
    // reason is the stream's, which would otherwise be read as a taken name.
    int why = errno;
    close(fd);
    unlink(path.c_str());
    errno = why;
  }
  return FileHandle(file);
}

bool SyncToDevice(std::FILE* file) {
  return std::fflush(file) == 0 && fsync(fileno(file)) == 0;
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

bool CopyPermissions(const std::string& from, std::FILE* file) {
  struct stat info {};
  if (stat(from.c_str(), &info) != 0) return false;
  return fchmod(fileno(file), info.st_mode & 07777) == 0;
}

unsigned LinkCount(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return 1;
  return static_cast<unsigned>(info.st_nlink);
}

bool CanOpenForWriting(const std::string& path) {
  // O_NONBLOCK: should the file have turned into a FIFO since it was looked
  // at, the open fails at once instead of waiting for a reader.
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool FolderTakesNewFile(const std::string& path) {
  return access(path.empty() ? "." : path.c_str(), W_OK | X_OK) == 0;
}

bool SyncFolder(const std::string& path) {
  int fd = open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder the process may write to but not read has no descriptor to sync.
  if (fd < 0) return errno == EACCES || errno == EPERM;
  bool synced = fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
  int why = errno;
  close(fd);
  errno = why;
  return synced;
}
