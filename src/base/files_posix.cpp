// Where a path meets a POSIX system: paths are the bytes the program holds.
#include "base/files.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

FileHandle OpenFile(const std::string& path, const char* mode) {
  // On POSIX fopen opens a directory for reading and only the reads fail.
  if (IsDirectory(path)) {
    errno = EISDIR;
    return nullptr;
  }
  std::string binaryMode = std::string(mode) + "b";
  return FileHandle(std::fopen(path.c_str(), binaryMode.c_str()));
}

std::filesystem::path PathFromUtf8(const std::string& path) {
  return std::filesystem::path(path);
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  return path.string();
}

bool RemoveFile(const std::string& path) {
  errno = 0;
  return std::remove(path.c_str()) == 0 || errno == ENOENT;
}

bool RenameOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}
