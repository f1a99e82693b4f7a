// The one table of Windows error codes (GetLastError) and the errno value
// that says the same, so that the reason a Windows build reports is the one
// its POSIX twin would give. The codes stand as numbers, as the system
// documents them, so that the table is plain data that is checked on every
// platform; windows_error.cpp checks each against the system's own name.
#pragma once

#include <cerrno>
#include <optional>

struct ErrnoForCode {
  unsigned long code;
  int errnoValue;
};

inline constexpr ErrnoForCode kErrnoForWindowsCode[] = {
    // Nothing of that name, or no folder on the way to it.
    {2, ENOENT},     // ERROR_FILE_NOT_FOUND
    {3, ENOENT},     // ERROR_PATH_NOT_FOUND
    {15, ENOENT},    // ERROR_INVALID_DRIVE
    {53, ENOENT},    // ERROR_BAD_NETPATH
    {67, ENOENT},    // ERROR_BAD_NET_NAME
    {20, ENOENT},    // ERROR_BAD_UNIT
    {21, ENOENT},    // ERROR_NOT_READY
    {55, ENOENT},    // ERROR_DEV_NOT_EXIST
    {206, ENAMETOOLONG},  // ERROR_FILENAME_EXCED_RANGE
    {5, EACCES},     // ERROR_ACCESS_DENIED
    {19, EACCES},    // ERROR_WRITE_PROTECT
    {65, EACCES},    // ERROR_NETWORK_ACCESS_DENIED
    {303, EACCES},   // ERROR_DELETE_PENDING
    {1314, EPERM},   // ERROR_PRIVILEGE_NOT_HELD
    {80, EEXIST},    // ERROR_FILE_EXISTS
    {183, EEXIST},   // ERROR_ALREADY_EXISTS
    {112, ENOSPC},   // ERROR_DISK_FULL
    {39, ENOSPC},    // ERROR_HANDLE_DISK_FULL
    {223, EFBIG},    // ERROR_FILE_TOO_LARGE
    {4, EMFILE},     // ERROR_TOO_MANY_OPEN_FILES
    {8, ENOMEM},     // ERROR_NOT_ENOUGH_MEMORY
    {14, ENOMEM},    // ERROR_OUTOFMEMORY
    {17, EXDEV},     // ERROR_NOT_SAME_DEVICE
    {145, ENOTEMPTY},  // ERROR_DIR_NOT_EMPTY
    {1921, ELOOP},   // ERROR_CANT_RESOLVE_FILENAME
    {6, EBADF},      // ERROR_INVALID_HANDLE
    {123, EINVAL},   // ERROR_INVALID_NAME
    {161, EINVAL},   // ERROR_BAD_PATHNAME
    {267, EINVAL},   // ERROR_DIRECTORY
    {1113, EILSEQ},  // ERROR_NO_UNICODE_TRANSLATION
};

// The errno value of the table for code; none for a code it lacks.
constexpr std::optional<int> ErrnoForWindowsCode(unsigned long code) {
  for (const ErrnoForCode& known : kErrnoForWindowsCode) {
    if (known.code == code) return known.errnoValue;
  }
  return std::nullopt;
}
