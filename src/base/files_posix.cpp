// Where a path meets a POSIX system: paths are the bytes the program holds.
#include "base/files.h"

#include <filesystem>
#include <string>
#include <system_error>

FileHandle OpenFile(const std::string& path, const char* mode) {
  std::error_code error;
  // On POSIX fopen opens a directory for reading and only the reads fail.
  if (std::filesystem::is_directory(path, error)) return nullptr;
  std::string binaryMode = std::string(mode) + "b";
  return FileHandle(std::fopen(path.c_str(), binaryMode.c_str()));
}

