// How a failure on a file travels: as a value returned by the call that
// failed, filled once where the system said why, and read by the caller that
// reports it. Nothing between them keeps it in errno.
#pragma once

#include <string>

// The program's own reasons for refusing a file, where no system call failed
// or none could say why.
enum class FileRefusal {
  kNone,
  kNoReason,      // a call failed without giving a code
  kFolder,        // a folder, or a path that names no file, where a file is wanted
  kNotRegular,    // a device, a FIFO or a socket where a regular file is wanted
  kNotUtf8,       // a name that is not valid UTF-8 and so names no file on Windows
  kNotUtf16,      // text that a UTF-16 byte-order mark begins and that is no UTF-16
  kWriteOnly,     // a file open for writing alone, which may not be read back
  kDanglingLink,  // a symbolic link that leads to nothing
  // A file the run already uses in another role, which it is not to be
  // written over in this one (RefusalFor in base/file_roles.h).
  kInUseAsToDoFile,
  kInUseAsConfigFile,
  kInUseAsDefaultConfig,
  kInUseAsDebugLog,
  kInUseAsDecodedCopy,
  kInUseAsExecutable,
  kNotRewindable,     // a pipe or a FIFO, of which the two passes of a read see only one
  kIncompleteCopy,    // a moved log that lacks the trace from before the move
  // A log that another program (another run, or any other) kept locked past
  // the wait (LockForRun).
  kHeldByAnotherRun,
  kBeingRemoved,      // a name whose file is being deleted (Windows), for a moment
  // A file that another program holds open without sharing it, or has
  // locked (Windows: a sharing or lock violation).
  kInUseByAnotherProgram,
};

// Why an operation on a file failed: the errno-style code of the system call
// that failed, the program's refusal, or, for a Windows error code that no
// errno value says the same as, that code. A default value is no failure.
struct FileError {
  int code = 0;
  FileRefusal refusal = FileRefusal::kNone;
  unsigned long windowsCode = 0;

  bool failed() const {
    return code != 0 || refusal != FileRefusal::kNone || windowsCode != 0;
  }
};

// A value that a call gives back together with why it failed.
template <typename T>
struct FileResult {
  T value{};
  FileError error;
};

// The failure of a call that gave code; a code of 0 is a failure without a reason.
FileError SystemError(int code);

FileError Refused(FileRefusal refusal);

// The reason as a person reads it: the system's text for a code, the
// program's own for a refusal.
std::string ErrorText(const FileError& error);

// Writes "zelkrun: <doing>: '<path>': <reason>" and a line feed to standard
// error.
void ReportFileFailure(const char* doing, const std::string& path, const FileError& error);

// The same line with a reason of the program's own words, such as a fault of
// a row of the file at path.
void ReportFailure(const std::string& doing, const std::string& path, const std::string& reason);
