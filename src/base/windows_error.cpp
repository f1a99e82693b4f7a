#include "base/windows_error.h"

#include <windows.h>

#include <cerrno>
#include <iterator>
#include <optional>

#include "base/windows_error_table.h"

namespace {

// Each entry of the table is the code the system names so.
static_assert(ErrnoForWindowsCode(ERROR_FILE_NOT_FOUND) == ENOENT);
static_assert(ErrnoForWindowsCode(ERROR_PATH_NOT_FOUND) == ENOENT);
static_assert(ErrnoForWindowsCode(ERROR_INVALID_DRIVE) == ENOENT);
static_assert(ErrnoForWindowsCode(ERROR_BAD_NETPATH) == ENOENT);
static_assert(ErrnoForWindowsCode(ERROR_BAD_NET_NAME) == ENOENT);
static_assert(ErrnoForWindowsCode(ERROR_BAD_UNIT) == ENOENT);
static_assert(ErrnoForWindowsCode(ERROR_NOT_READY) == ENOENT);
static_assert(ErrnoForWindowsCode(ERROR_DEV_NOT_EXIST) == ENOENT);
static_assert(ErrnoForWindowsCode(ERROR_FILENAME_EXCED_RANGE) == ENAMETOOLONG);
static_assert(ErrnoForWindowsCode(ERROR_ACCESS_DENIED) == EACCES);
static_assert(ErrnoForWindowsCode(ERROR_WRITE_PROTECT) == EACCES);
static_assert(ErrnoForWindowsCode(ERROR_NETWORK_ACCESS_DENIED) == EACCES);
static_assert(ErrnoForWindowsCode(ERROR_DELETE_PENDING) == EACCES);
static_assert(ErrnoForWindowsCode(ERROR_PRIVILEGE_NOT_HELD) == EPERM);
static_assert(ErrnoForWindowsCode(ERROR_FILE_EXISTS) == EEXIST);
static_assert(ErrnoForWindowsCode(ERROR_ALREADY_EXISTS) == EEXIST);
static_assert(ErrnoForWindowsCode(ERROR_DISK_FULL) == ENOSPC);
static_assert(ErrnoForWindowsCode(ERROR_HANDLE_DISK_FULL) == ENOSPC);
static_assert(ErrnoForWindowsCode(ERROR_FILE_TOO_LARGE) == EFBIG);
static_assert(ErrnoForWindowsCode(ERROR_TOO_MANY_OPEN_FILES) == EMFILE);
static_assert(ErrnoForWindowsCode(ERROR_NOT_ENOUGH_MEMORY) == ENOMEM);
static_assert(ErrnoForWindowsCode(ERROR_OUTOFMEMORY) == ENOMEM);
static_assert(ErrnoForWindowsCode(ERROR_NOT_SAME_DEVICE) == EXDEV);
static_assert(ErrnoForWindowsCode(ERROR_DIR_NOT_EMPTY) == ENOTEMPTY);
static_assert(ErrnoForWindowsCode(ERROR_CANT_RESOLVE_FILENAME) == ELOOP);
static_assert(ErrnoForWindowsCode(ERROR_INVALID_HANDLE) == EBADF);
static_assert(ErrnoForWindowsCode(ERROR_INVALID_NAME) == EINVAL);
static_assert(ErrnoForWindowsCode(ERROR_BAD_PATHNAME) == EINVAL);
static_assert(ErrnoForWindowsCode(ERROR_DIRECTORY) == EINVAL);
static_assert(ErrnoForWindowsCode(ERROR_NO_UNICODE_TRANSLATION) == EILSEQ);
static_assert(std::size(kErrnoForWindowsCode) == 30);

bool InUseByAnotherProgram(unsigned long code) {
  return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

}  // namespace

FileError FileErrorFromWindows(unsigned long code) {
  if (InUseByAnotherProgram(code)) return Refused(FileRefusal::kInUseByAnotherProgram);
  if (std::optional<int> known = ErrnoForWindowsCode(code)) return SystemError(*known);
  if (code == ERROR_SUCCESS) return SystemError(0);
  FileError error;
  error.windowsCode = code;
  return error;
}

FileError FileErrorFromRuntime(int errnoValue, unsigned long windowsCode) {
  if (errnoValue == EACCES && InUseByAnotherProgram(windowsCode)) {
    return Refused(FileRefusal::kInUseByAnotherProgram);
  }
  return SystemError(errnoValue);
}
