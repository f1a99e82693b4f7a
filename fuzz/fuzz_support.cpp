/*
 * Gives the fuzz targets their failing check, the split of an input in two, and the files they
 * read. A file that cannot be written goes through FuzzCheck as well, so it ends the process like
 * a broken promise. StoredConfig works in memory only; its caller writes the result.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "fuzz_files.h"
#include "fuzz_target.h"
#include "tables/scramble.h"
#include "temp_dir.h"

// Unlike assert, this check also holds in builds with NDEBUG.
void FuzzCheck(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

ToDoAndConfig SplitInput(std::string_view input) {
  std::size_t separator = input.find('\f');
  // Further form feeds stay in the configuration. A form feed at the very end still means a
  // configuration, an empty one. The parts are views, so the input must outlive them.
  if (separator == std::string_view::npos) return {input, false, {}};
  return {input.substr(0, separator), true, input.substr(separator + 1)};
}

const std::filesystem::path& WorkFolder() {
  static TempDir folder("zelkrun-fuzz-");
  return folder.path;
}

void EmptyWorkFolder() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(WorkFolder(), error)) {
    // With the error code, an entry that cannot be removed is left behind without an exception.
    std::filesystem::remove_all(entry.path(), error);
  }
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  FuzzCheck(static_cast<bool>(file), "a file in the work folder can be written");
}

std::string StoredConfig(std::string_view plain) {
  // One line buffer and the whole result allocated once: the launch target
  // spends a good part of its time here otherwise.
  std::size_t lines = static_cast<std::size_t>(std::count(plain.begin(), plain.end(), '\n')) + 1;
  std::string stored;
  stored.reserve(plain.size() + lines);
  std::string line;
  std::size_t pos = 0;
  while (pos < plain.size()) {
    std::size_t end = plain.find('\n', pos);
    // The last line may lack its LF. A text that ends in LF gets no extra empty line, as pos then
    // equals the size.
    if (end == std::string_view::npos) end = plain.size();
    line.assign(plain.substr(pos, end - pos));
    ScrambleLine(&line);
    stored.append(line).append("\r\n");
    pos = end + 1;
  }
  return stored;
}
