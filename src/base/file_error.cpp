#include "base/file_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/console_text.h"

FileError SystemError(int code) {
  // Code 0 alone would read as no failure, since failed() wants a nonzero code or a refusal;
  // kNoReason keeps it a failure.
  if (code == 0) return Refused(FileRefusal::kNoReason);
  return FileError{code, FileRefusal::kNone};
}

FileError Refused(FileRefusal refusal) {
  return FileError{0, refusal};
}

std::string ErrorText(const FileError& error) {
  switch (error.refusal) {
    case FileRefusal::kNone:
      break;
    case FileRefusal::kNoReason:
      return "the system gave no reason";
    case FileRefusal::kFolder:
      // The words the system has for a folder opened as a file.
      return "Is a directory";
    case FileRefusal::kNotRegular:
      return "Not a regular file";
    case FileRefusal::kNotUtf16:
      return "Not valid UTF-16, which its byte-order mark says it is";
    case FileRefusal::kWriteOnly:
      return "Cannot be read back: it may be written but not read";
    case FileRefusal::kNotUtf8:
      return "Not valid UTF-8";
    case FileRefusal::kInUseAsToDoFile:
      return "Already in use as the to-do file";
    case FileRefusal::kInUseAsConfigFile:
      return "Already in use as the configuration file";
    case FileRefusal::kInUseAsDefaultConfig:
      return "Already in use as the default configuration file";
    case FileRefusal::kInUseAsDebugLog:
      return "Already in use as the debug log";
    case FileRefusal::kInUseAsDecodedCopy:
      return "Already in use as the decoded copy of the configuration file";
    case FileRefusal::kInUseAsExecutable:
      return "Already in use as the zelkrun executable";
    case FileRefusal::kNotRewindable:
      return "Cannot be read a second time (a pipe or a FIFO); save it to a file first";
    case FileRefusal::kIncompleteCopy:
      return "The trace from before the move could not be copied into it";
    case FileRefusal::kHeldByAnotherRun:
      return "Locked by another program for longer than a run waits";
    case FileRefusal::kBeingRemoved:
      return "Being deleted by another program";
    case FileRefusal::kDanglingLink:
      return "Symbolic link to a missing file";
    case FileRefusal::kInUseByAnotherProgram:
      return "In use by another program";
  }
  // Its number is what a person can look up.
  if (error.windowsCode != 0) return "Windows error " + std::to_string(error.windowsCode);
  // The Windows C runtime says "Filename too long": one wording everywhere.
  if (error.code == ENAMETOOLONG) return "File name too long";
  return error.code != 0 ? std::strerror(error.code) : "no failure";
}

void ReportFileFailure(const char* doing, const std::string& path, const FileError& error) {
  ReportFailure(doing, path, ErrorText(error));
}

void ReportFailure(const std::string& doing, const std::string& path, const std::string& reason) {
  ConsolePrint(stderr, "zelkrun: %s: '%s': %s\n", doing.c_str(), path.c_str(), reason.c_str());
}
