#include "base/windows_error.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "base/file_error.h"

namespace {

TEST(FileErrorFromWindows, GivesTheReasonThePosixTwinWouldOrItsOwn) {
  struct Case {
    DWORD code;
    int errnoValue;    // the reason the POSIX twin gives, or 0
    std::string text;  // the program's own words where it has none
  };
  const Case cases[] = {
      {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG, ""},
      // Nothing there, or no folder on the way.
      {ERROR_FILE_NOT_FOUND, ENOENT, ""},
      {ERROR_PATH_NOT_FOUND, ENOENT, ""},
      {ERROR_INVALID_DRIVE, ENOENT, ""},
      {ERROR_BAD_NETPATH, ENOENT, ""},
      {ERROR_BAD_NET_NAME, ENOENT, ""},
      {ERROR_NOT_READY, ENOENT, ""},
      {ERROR_ACCESS_DENIED, EACCES, ""},
      {ERROR_ALREADY_EXISTS, EEXIST, ""},
      {ERROR_FILE_EXISTS, EEXIST, ""},
      {ERROR_DISK_FULL, ENOSPC, ""},
      {ERROR_DIR_NOT_EMPTY, ENOTEMPTY, ""},
      {ERROR_NO_UNICODE_TRANSLATION, EILSEQ, ""},
      // Another program holds the file open without sharing it, or has locked
      // the part read or written: no matter of permissions.
      {ERROR_SHARING_VIOLATION, 0, "In use by another program"},
      {ERROR_LOCK_VIOLATION, 0, "In use by another program"},
      // Codes without an entry: their number, never "Input/output error".
      {ERROR_GEN_FAILURE, 0, "Windows error 31"},
      {ERROR_CANT_ACCESS_FILE, 0, "Windows error 1920"},
      {ERROR_SUCCESS, 0, "the system gave no reason"},
  };
  for (const Case& c : cases) {
    const FileError error = FileErrorFromWindows(c.code);
    EXPECT_TRUE(error.failed()) << "code " << c.code;
    EXPECT_EQ(error.code, c.errnoValue) << "code " << c.code;
    const std::string expected = c.errnoValue != 0 ? ErrorText(SystemError(c.errnoValue)) : c.text;
    EXPECT_EQ(ErrorText(error), expected) << "code " << c.code;
  }
  EXPECT_EQ(ErrorText(FileErrorFromWindows(ERROR_FILENAME_EXCED_RANGE)), "File name too long");
}

TEST(FileErrorFromRuntime, TakesAFileInUseFromTheCodeBehindPermissionDenied) {
  EXPECT_EQ(ErrorText(FileErrorFromRuntime(EACCES, ERROR_SHARING_VIOLATION)),
            "In use by another program");
  EXPECT_EQ(ErrorText(FileErrorFromRuntime(EACCES, ERROR_LOCK_VIOLATION)),
            "In use by another program");
  EXPECT_EQ(ErrorText(FileErrorFromRuntime(EACCES, ERROR_ACCESS_DENIED)), "Permission denied");
  EXPECT_EQ(ErrorText(FileErrorFromRuntime(EACCES, 0)), "Permission denied");
  // Another reason keeps its own, whatever code the runtime last kept.
  EXPECT_EQ(FileErrorFromRuntime(ENOENT, ERROR_SHARING_VIOLATION).code, ENOENT);
}

}  // namespace
