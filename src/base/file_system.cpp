#include "base/file_system.h"

#include <filesystem>

#include "base/system_paths.h"

FileResult<FileKind> KindOfMissing(bool nameIsThere) {
  if (!nameIsThere) return {FileKind::kNothing, {}};
  // Replacing a link to nothing would lose the link, and following it would
  // create a file wherever it points.
  return {FileKind::kOther, Refused(FileRefusal::kDanglingLink)};
}

bool SameFileToCome(const std::string& a, const std::string& b) {
  const std::filesystem::path pathA = PathFromUtf8(a), pathB = PathFromUtf8(b);
  if (pathA.filename().empty() || pathA.filename() != pathB.filename()) return false;
  if (KindOfFile(a).value != FileKind::kNothing || KindOfFile(b).value != FileKind::kNothing) {
    return false;
  }
  auto folderOf = [](const std::filesystem::path& path) {
    return path.has_parent_path() ? Utf8FromPath(path.parent_path()) : std::string(".");
  };
  return SameFile(folderOf(pathA), folderOf(pathB));
}

FileResult<FileHandle> OpenForWriting(const std::string& path) {
  FileResult<OpenedFile> opened = OpenInPlace(path);
  if (!opened.value.file) return {nullptr, opened.error};
  if (FileError error = EmptyInPlace(opened.value.file.get()); error.failed()) {
    return {nullptr, error};
  }
  return {std::move(opened.value.file), {}};
}
