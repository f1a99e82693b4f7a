#include "base/windows_error_table.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iterator>
#include <set>

namespace {

// Every entry of the table, each code by the number the system documents for
// it: a reason that differs from the POSIX twin's for any one of them fails.
TEST(WindowsErrorTable, EveryCodeGivesTheReasonThePosixTwinWould) {
  struct Case {
    const char* name;
    unsigned long code;
    int errnoValue;
  };
  const Case cases[] = {
      {"ERROR_FILE_NOT_FOUND", 2, ENOENT},
      {"ERROR_PATH_NOT_FOUND", 3, ENOENT},
      {"ERROR_TOO_MANY_OPEN_FILES", 4, EMFILE},
      {"ERROR_ACCESS_DENIED", 5, EACCES},
      {"ERROR_INVALID_HANDLE", 6, EBADF},
      {"ERROR_NOT_ENOUGH_MEMORY", 8, ENOMEM},
      {"ERROR_OUTOFMEMORY", 14, ENOMEM},
      {"ERROR_INVALID_DRIVE", 15, ENOENT},
      {"ERROR_NOT_SAME_DEVICE", 17, EXDEV},
      {"ERROR_WRITE_PROTECT", 19, EACCES},
      {"ERROR_BAD_UNIT", 20, ENOENT},
      {"ERROR_NOT_READY", 21, ENOENT},
      {"ERROR_HANDLE_DISK_FULL", 39, ENOSPC},
      {"ERROR_BAD_NETPATH", 53, ENOENT},
      {"ERROR_DEV_NOT_EXIST", 55, ENOENT},
      {"ERROR_NETWORK_ACCESS_DENIED", 65, EACCES},
      {"ERROR_BAD_NET_NAME", 67, ENOENT},
      {"ERROR_FILE_EXISTS", 80, EEXIST},
      {"ERROR_DISK_FULL", 112, ENOSPC},
      {"ERROR_INVALID_NAME", 123, EINVAL},
      {"ERROR_DIR_NOT_EMPTY", 145, ENOTEMPTY},
      {"ERROR_BAD_PATHNAME", 161, EINVAL},
      {"ERROR_ALREADY_EXISTS", 183, EEXIST},
      {"ERROR_FILENAME_EXCED_RANGE", 206, ENAMETOOLONG},
      {"ERROR_FILE_TOO_LARGE", 223, EFBIG},
      {"ERROR_DIRECTORY", 267, EINVAL},
      {"ERROR_DELETE_PENDING", 303, EACCES},
      {"ERROR_NO_UNICODE_TRANSLATION", 1113, EILSEQ},
      {"ERROR_PRIVILEGE_NOT_HELD", 1314, EPERM},
      {"ERROR_CANT_RESOLVE_FILENAME", 1921, ELOOP},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrnoForWindowsCode(c.code), c.errnoValue) << c.name;
  // Nothing in the table but these, and each code once.
  std::set<unsigned long> codes;
  for (const ErrnoForCode& entry : kErrnoForWindowsCode) {
    EXPECT_TRUE(codes.insert(entry.code).second) << "code " << entry.code << " twice";
  }
  EXPECT_EQ(std::size(kErrnoForWindowsCode), std::size(cases));
  // Codes that say something of their own, or nothing the POSIX twin says.
  for (unsigned long own : {0ul, 31ul, 32ul, 33ul, 1920ul}) {
    EXPECT_EQ(ErrnoForWindowsCode(own), std::nullopt) << "code " << own;
  }
}

}  // namespace
