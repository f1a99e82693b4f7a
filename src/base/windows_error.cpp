#include "base/windows_error.h"

#include <windows.h>

#include <cerrno>

namespace {

struct ErrnoForCode {
  DWORD code;
  int errnoValue;
};

// The one table of Windows codes and their reasons, so that the reason
// reported is the one the POSIX twin would give.
constexpr ErrnoForCode kErrnoForCode[] = {
    // Nothing of that name, or no folder on the way to it.
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_NET_NAME, ENOENT},
    {ERROR_BAD_UNIT, ENOENT},
    {ERROR_NOT_READY, ENOENT},
    {ERROR_DEV_NOT_EXIST, ENOENT},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_WRITE_PROTECT, EACCES},
    {ERROR_NETWORK_ACCESS_DENIED, EACCES},
    {ERROR_DELETE_PENDING, EACCES},
    {ERROR_PRIVILEGE_NOT_HELD, EPERM},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_FILE_TOO_LARGE, EFBIG},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_NOT_SAME_DEVICE, EXDEV},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
    {ERROR_CANT_RESOLVE_FILENAME, ELOOP},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_INVALID_NAME, EINVAL},
    {ERROR_BAD_PATHNAME, EINVAL},
    {ERROR_DIRECTORY, EINVAL},
    {ERROR_NO_UNICODE_TRANSLATION, EILSEQ},
};

bool InUseByAnotherProgram(unsigned long code) {
  return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

}  // namespace

FileError FileErrorFromWindows(unsigned long code) {
  if (InUseByAnotherProgram(code)) return Refused(FileRefusal::kInUseByAnotherProgram);
  for (const ErrnoForCode& known : kErrnoForCode) {
    if (known.code == code) return SystemError(known.errnoValue);
  }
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
