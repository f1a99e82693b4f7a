#include "base/file_error.h"

#include <cstdio>
#include <cstring>

FileError SystemError(int code) {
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
    case FileRefusal::kNotUtf8:
      return "Not valid UTF-8";
  }
  return error.code != 0 ? std::strerror(error.code) : "no failure";
}

void ReportFileFailure(const char* doing, const std::string& path, const FileError& error) {
  std::fprintf(stderr, "zelkrun: %s: '%s': %s\n", doing, path.c_str(), ErrorText(error).c_str());
}
