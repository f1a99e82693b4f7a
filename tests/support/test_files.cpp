/*
 * Reads and writes whole files in binary mode, and gathers a folder tree's contents into a map
 * that can be compared.
 */
#include "test_files.h"

#include <fstream>
#include <sstream>

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::filesystem::path U8Path(std::string_view utf8) {
  // The char8_t string tells path that the bytes are UTF-8, whatever the narrow encoding is.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string U8String(const std::filesystem::path& path) {
  std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    // The generic form has forward slashes on Windows too, so keys look alike on each platform.
    std::string name = std::filesystem::relative(entry.path(), dir).generic_string();
    files[name] = entry.is_regular_file() ? ReadBytes(entry.path()) : "(folder)";
  }
  return files;
}
