/*
 * Checks the mapping from Windows error codes to errno values with a table, then follows two of
 * the mapped values on to the message a user would read.
 */
#include "base/windows_error.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>

#include "base/file_error.h"

namespace {

TEST(ErrnoFromWindowsError, GivesTheReasonThePosixTwinWould) {
  struct Case {
    DWORD code;
    int expected;
  };
  // Several codes share one errno value, so the mapping cannot be turned round: ENOENT alone
  // stands for seven of them.
  const Case cases[] = {
      {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
      // Nothing there, or no folder on the way: never "Input/output error".
      {ERROR_FILE_NOT_FOUND, ENOENT},
      {ERROR_PATH_NOT_FOUND, ENOENT},
      {ERROR_INVALID_DRIVE, ENOENT},
      {ERROR_BAD_NETPATH, ENOENT},
      {ERROR_BAD_NET_NAME, ENOENT},
      {ERROR_NOT_READY, ENOENT},
      {ERROR_ACCESS_DENIED, EACCES},
      {ERROR_SHARING_VIOLATION, EACCES},
      {ERROR_ALREADY_EXISTS, EEXIST},
      {ERROR_DISK_FULL, ENOSPC},
      {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
      {ERROR_NO_UNICODE_TRANSLATION, EILSEQ},
      // A code without a counterpart.
      {ERROR_GEN_FAILURE, EIO},
  };
  for (const Case& c : cases) {
    // The number of the code is the only label a failing row has.
    EXPECT_EQ(ErrnoFromWindowsError(c.code), c.expected) << "code " << c.code;
  }
  // These two go through SystemError and ErrorText as well, which pins the wording and not just
  // the number.
  EXPECT_EQ(ErrorText(SystemError(ErrnoFromWindowsError(ERROR_FILENAME_EXCED_RANGE))),
            "File name too long");
  EXPECT_EQ(ErrorText(SystemError(ErrnoFromWindowsError(ERROR_BAD_NET_NAME))),
            "No such file or directory");
}

}  // namespace
