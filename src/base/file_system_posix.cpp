#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/file_system.h"
#include "base/stream_text.h"
#include "base/system_paths.h"

namespace {

FileError LastError() {
  return SystemError(errno);
}

// What an open for writing may wait on, or hand writes that wait.
bool CanWait(mode_t mode) {
  return S_ISFIFO(mode) || S_ISSOCK(mode);
}

bool SameIdentity(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Closes fd and gives back -1 with the errno it was called with.
int CloseFailed(int fd) {
  const int error = errno;
  close(fd);
  errno = error;
  return -1;
}

// How long an open by name without waiting tries again while a lease on a
// regular file is being broken: longer than the kernel lets a holder keep it
// once asked (lease-break-time, 45 s by default).
constexpr auto kLeaseBreakWait = std::chrono::seconds(60);

// Opens path with flags and O_NONBLOCK, so that nothing put at the name
// since it was looked at can make the open wait (a FIFO without a reader).
// For a regular file the failed open has asked the holder of a lease to give
// it up, as a blocking open would: it is tried again until the lease is gone.
int OpenByNameWithoutWaiting(const std::string& path, int flags, const struct stat& looked) {
  const auto deadline = std::chrono::steady_clock::now() + kLeaseBreakWait;
  for (;;) {
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 || errno != EWOULDBLOCK || !S_ISREG(looked.st_mode) ||
        std::chrono::steady_clock::now() >= deadline) {
      return fd;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Opens the very file that looking (an O_PATH descriptor, looked as fstat
// saw it) stands for again with flags, so that nothing put at its name in
// between is taken. A regular file is opened as every program opens it, so
// that a lease on it is broken and waited for; anything else, which may be
// slow to answer an open, without waiting. -1 with errno; ESTALE when, with
// no /proc to open it by, the name leads elsewhere by now.
int OpenLookedAt(const std::string& path, int looking, const struct stat& looked, int flags) {
  if (!S_ISREG(looked.st_mode)) flags |= O_NONBLOCK;
  const std::string self = "/proc/self/fd/" + std::to_string(looking);
  int fd = open(self.c_str(), flags | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && access("/proc/self/fd", F_OK) != 0) {
    fd = OpenByNameWithoutWaiting(path, flags, looked);
    struct stat opened {};
    if (fd >= 0 && (fstat(fd, &opened) != 0 || !SameIdentity(opened, looked))) {
      errno = ESTALE;
      return CloseFailed(fd);
    }
    flags |= O_NONBLOCK;
  }
  if (fd >= 0 && (flags & O_NONBLOCK) != 0) {
    const int status = fcntl(fd, F_GETFL);
    if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) return CloseFailed(fd);
  }
  return fd;
}

// Opens what stands at path for writing with flags (O_WRONLY or O_RDWR, with
// O_APPEND), the kind told by the descriptor: a folder and what could wait
// are refused, and nothing there is ENOENT.
FileResult<int> OpenExistingForWriting(const std::string& path, int flags) {
  const int looking = open(path.c_str(), O_PATH | O_CLOEXEC);
  if (looking < 0) return {-1, LastError()};
  struct stat looked {};
  FileResult<int> opened{-1, {}};
  if (fstat(looking, &looked) != 0) {
    opened.error = LastError();
  } else if (S_ISDIR(looked.st_mode)) {
    opened.error = Refused(FileRefusal::kFolder);
  } else if (CanWait(looked.st_mode)) {
    opened.error = Refused(FileRefusal::kNotRegular);
  } else {
    opened.value = OpenLookedAt(path, looking, looked, flags);
    if (opened.value < 0 && (flags & O_RDWR) != 0 && errno == EACCES) {
      // A file that may be written but not read.
      opened.value = OpenLookedAt(path, looking, looked, (flags & ~O_RDWR) | O_WRONLY);
    }
    if (opened.value < 0) opened.error = LastError();
  }
  close(looking);
  return opened;
}

// The stream on fd in mode, or why there is none; fd is closed on failure.
FileResult<FileHandle> StreamOn(int fd, const char* mode) {
  FileHandle file(fdopen(fd, mode));
  if (file) return {std::move(file), {}};
  FileError error = LastError();
  close(fd);
  return {nullptr, error};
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

// The extended attribute that holds a file's access list.
constexpr const char* kAccessListName = "system.posix_acl_access";

// Where a file system keeps no such attribute, or none at all.
bool NoSuchAttribute(int error) {
  return error == ENODATA || error == ENOTSUP;
}

// The value of the extended attribute name of the file at path; nothing when
// it has none, a failure when it cannot be read.
FileResult<std::optional<std::string>> AttributeOf(const std::string& path, const char* name) {
  for (;;) {
    ssize_t size = getxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) {
      if (NoSuchAttribute(errno)) return {std::nullopt, {}};
      return {std::nullopt, LastError()};
    }
    std::string value(static_cast<std::size_t>(size), '\0');
    ssize_t read = getxattr(path.c_str(), name, value.data(), value.size());
    if (read >= 0) {
      value.resize(static_cast<std::size_t>(read));
      return {std::move(value), {}};
    }
    // Grown since its size was asked: asked again.
    if (errno != ERANGE) return {std::nullopt, LastError()};
  }
}

// The names of the extended attributes of the file at path that the process
// may see; none when they cannot be listed.
std::vector<std::string> AttributeNames(const std::string& path) {
  for (;;) {
    ssize_t size = listxattr(path.c_str(), nullptr, 0);
    if (size <= 0) return {};
    std::string list(static_cast<std::size_t>(size), '\0');
    ssize_t read = listxattr(path.c_str(), list.data(), list.size());
    if (read < 0 && errno == ERANGE) continue;
    if (read < 0) return {};
    std::vector<std::string> names;
    for (std::size_t at = 0; at < static_cast<std::size_t>(read);) {
      std::size_t end = list.find('\0', at);
      if (end == std::string::npos) end = static_cast<std::size_t>(read);
      if (end > at) names.push_back(list.substr(at, end - at));
      at = end + 1;
    }
    return names;
  }
}

}  // namespace

FileResult<OpenedFile> OpenInPlace(const std::string& path) {
  // A name that comes and goes between the looks is looked at again, a few
  // times: what stands there in the end decides.
  for (int attempt = 0;; ++attempt) {
    FileResult<int> existing = OpenExistingForWriting(path, O_RDWR);
    int fd = existing.value;
    bool created = false;
    if (fd < 0 && existing.error.code == ENOENT) {
      // Nothing there: a new file, which no other process holds yet.
      fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      created = fd >= 0;
      if (fd < 0) existing.error = LastError();
      if (fd < 0 && errno == EEXIST) {
        struct stat own {};
        // Only the name is there: a link to nothing.
        if (lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode) &&
            access(path.c_str(), F_OK) != 0) {
          return {{}, Refused(FileRefusal::kDanglingLink)};
        }
        if (attempt < 3) continue;
      }
    }
    if (fd < 0 && existing.error.code == ESTALE && attempt < 3) continue;
    if (fd < 0) return {{}, existing.error};
    const int mode = fcntl(fd, F_GETFL);
    FileResult<FileHandle> stream = StreamOn(fd, (mode & O_ACCMODE) == O_RDWR ? "r+b" : "wb");
    if (!stream.value) {
      if (created) unlink(path.c_str());
      return {{}, stream.error};
    }
    return {{std::move(stream.value), created}, {}};
  }
}

FileError LastStreamError() {
  return LastError();
}

FileError EmptyInPlace(std::FILE* file) {
  struct stat info {};
  const int fd = fileno(file);
  if (fstat(fd, &info) != 0) return LastError();
  if (!S_ISREG(info.st_mode)) return {};
  if (std::fflush(file) != 0 || ftruncate(fd, 0) != 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    return LastError();
  }
  return {};
}

bool NamesOpenFile(const std::string& path, std::FILE* file) {
  struct stat named {};
  struct stat opened {};
  return stat(path.c_str(), &named) == 0 && fstat(fileno(file), &opened) == 0 &&
         SameIdentity(named, opened);
}

namespace {

// The byte that runs lock: far past any content, so that a lock that a
// reader takes of what it reads never meets it.
constexpr off_t kRunLockByte = std::numeric_limits<off_t>::max() - 1;

// An open-file-description lock of kRunLockByte: of the open file, like
// flock, so that no other descriptor of the file that the process closes can
// let go of it; but unlike flock's, a write lock wants a descriptor open for
// writing, so that a program that may only read the log can never hold up a
// run.
int RunLock(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kRunLockByte;
  lock.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &lock);
}

}  // namespace

FileError LockForRun(std::FILE* file, std::chrono::milliseconds wait) {
  const int fd = fileno(file);
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return {};
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (RunLock(fd, F_WRLCK) == 0) return {};
    if (errno == EINTR) continue;
    // A file system (or kernel) that takes no such lock: the run goes on as
    // runs did before.
    if (errno != EAGAIN && errno != EACCES) return {};
    if (std::chrono::steady_clock::now() >= deadline) {
      return Refused(FileRefusal::kHeldByAnotherRun);
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

void UnlockForRun(std::FILE* file) {
  (void)RunLock(fileno(file), F_UNLCK);
}

FileError RemoveOpenFile(const std::string& path, std::FILE* file) {
  if (!NamesOpenFile(path, file)) return {};
  return RemoveFile(path);
}

FileResult<FileHandle> OpenScratchFile() {
  FileHandle file(std::tmpfile());
  if (!file) return {nullptr, LastError()};
  return {std::move(file), {}};
}

FileResult<FileHandle> OpenForReading(const std::string& path) {
  FileResult<FileHandle> opened = OpenFile(path, "r");
  if (!opened.value) return opened;
  struct stat info {};
  if (fstat(fileno(opened.value.get()), &info) != 0) return {nullptr, LastError()};
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
    return {nullptr, Refused(FileRefusal::kNotRegular)};
  }
  return opened;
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
    if (lstat(path.c_str(), &own) != 0) return KindOfMissing(false);
    // Only a link can lead to nothing: anything else was made at the name
    // between the two looks (another run making its log), and is what
    // stands there now.
    if (S_ISLNK(own.st_mode)) return KindOfMissing(true);
    info = own;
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

namespace {

// Gives file the owner and group of the existing file at from, where the
// process may.
void TakeOwner(const std::string& from, std::FILE* file) {
  struct stat info {};
  if (stat(from.c_str(), &info) != 0) return;
  // Only a privileged process may give the file away; others keep it, with
  // the group where they belong to it.
  if (fchown(fileno(file), info.st_uid, info.st_gid) != 0) {
    (void)fchown(fileno(file), static_cast<uid_t>(-1), info.st_gid);
  }
}

}  // namespace

FileError CopyPermissions(const std::string& from, std::FILE* file) {
  // fchmod, not chmod: another process could have put something else at the
  // name by now.
  struct stat info {};
  if (stat(from.c_str(), &info) != 0 || fchmod(fileno(file), info.st_mode & 07777) != 0)
    return LastError();
  return {};
}

FileError CopyRights(const std::string& from, std::FILE* file,
                     const std::optional<std::string>& copyOf) {
  const int fd = fileno(file);
  struct stat source {};
  if (stat(from.c_str(), &source) != 0) return LastError();
  FileResult<std::optional<std::string>> accessList = AttributeOf(from, kAccessListName);
  if (accessList.error.failed()) return accessList.error;
  TakeOwner(from, file);
  // A list the file took from its folder's default one goes first: the
  // file's readers are from's, no more.
  if (fremovexattr(fd, kAccessListName) != 0 && !NoSuchAttribute(errno)) return LastError();
  mode_t mode = source.st_mode & 07777;
  struct stat replaced {};
  if (copyOf.has_value()) {
    if (stat(copyOf->c_str(), &replaced) == 0) mode &= replaced.st_mode | S_IWUSR;
    mode |= S_IWUSR;
  }
  // Where the platform cannot set the mode, the file keeps the narrower one
  // it was created with.
  (void)fchmod(fd, mode);
  // Set after the mode, which it rewrites: the group bits of a file with an
  // access list are the list's mask, not the group's own rights.
  const std::optional<std::string>& list = accessList.value;
  if (!list.has_value()) return {};
  if (fsetxattr(fd, kAccessListName, list->data(), list->size(), 0) != 0) return LastError();
  struct stat now {};
  if (copyOf.has_value() && fstat(fd, &now) == 0 && (now.st_mode & S_IWUSR) == 0)
    (void)fchmod(fd, (now.st_mode & 07777) | S_IWUSR);
  return {};
}

void CopyAttributes(const std::string& from, std::FILE* file) {
  for (const std::string& name : AttributeNames(from)) {
    if (name == kAccessListName) continue;
    FileResult<std::optional<std::string>> value = AttributeOf(from, name.c_str());
    // One the process may not set (a trusted.* or security.* one without the
    // privilege) stays behind; it gives nobody a right.
    if (value.value.has_value())
      (void)fsetxattr(fileno(file), name.c_str(), value.value->data(), value.value->size(), 0);
  }
}

unsigned LinkCount(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return 1;
  return static_cast<unsigned>(info.st_nlink);
}

FileError CanOpenForWriting(const std::string& path) {
  // Opened as the writes will open it, so that a lease is broken and waited
  // for; a FIFO put at the name since it was looked at is refused, not
  // waited on.
  FileResult<int> opened = OpenExistingForWriting(path, O_WRONLY | O_APPEND);
  if (opened.value < 0) return opened.error;
  close(opened.value);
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

std::optional<std::string> OwnExecutablePath() {
  // Linux names the running executable here; elsewhere it names nothing,
  // and no file is taken for the executable.
  return "/proc/self/exe";
}
