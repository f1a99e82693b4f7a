/*
 * Builds file helpers on the calls that the platform code supplies. A file not made yet has no
 * identity to compare, so two such names count as one when their last parts match and SameFile
 * finds one folder behind both. LeadsToFileToCome adds a step through a symbolic link, and
 * OpenForWriting joins opening and emptying.
 */
#include "base/file_system.h"

#include <filesystem>
#include <system_error>

#include "base/system_paths.h"

FileResult<FileKind> KindOfMissing(bool nameIsThere) {
  if (!nameIsThere) return {FileKind::kNothing, {}};
  // Replacing a link to nothing would lose the link, and following it would
  // create a file wherever it points.
  return {FileKind::kOther, Refused(FileRefusal::kDanglingLink)};
}

bool SameFileToCome(const std::string& a, const std::string& b) {
  const std::filesystem::path pathA = PathFromUtf8(a), pathB = PathFromUtf8(b);
  // A path that ends in a separator, such as logs/, has an empty last part and names no file to
  // come.
  if (pathA.filename().empty() || pathA.filename() != pathB.filename()) return false;
  if (KindOfFile(a).value != FileKind::kNothing || KindOfFile(b).value != FileKind::kNothing) {
    return false;
  }
  auto folderOf = [](const std::filesystem::path& path) {
    // A bare name has no parent path, and SameFile needs a folder that exists to compare.
    return path.has_parent_path() ? Utf8FromPath(path.parent_path()) : std::string(".");
  };
  return SameFile(folderOf(pathA), folderOf(pathB));
}

bool LeadsToFileToCome(const std::string& path, const std::string& toCome) {
  if (SameFileToCome(path, toCome)) return true;
  std::error_code error;
  const std::filesystem::path link = PathFromUtf8(path);
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(link, error))) return false;
  std::filesystem::path target = std::filesystem::read_symlink(link, error);
  if (error) return false;
  // A relative link leads on from the folder that holds it.
  if (target.is_relative()) target = link.parent_path() / target;
  // Just one link is followed: if its target is a dangling link too, KindOfFile gives kOther and
  // the answer is false.
  return SameFileToCome(Utf8FromPath(target), toCome);
}

std::string FolderOf(const std::string& path) {
  constexpr const char* kSeparators =
      std::filesystem::path::preferred_separator == '/' ? "/" : "/\\:";
  std::size_t folderEnd = path.find_last_of(kSeparators);
  // For logs/run.txt the last separator is at 4, so the first 5 characters, logs/, are kept.
  return folderEnd == std::string::npos ? "" : path.substr(0, folderEnd + 1);
}

FileResult<FileHandle> OpenForWriting(const std::string& path) {
  FileResult<OpenedFile> opened = OpenInPlace(path);
  if (!opened.value.file) return {nullptr, opened.error};
  if (FileError error = EmptyInPlace(opened.value.file.get()); error.failed()) {
    return {nullptr, error};
  }
  return {std::move(opened.value.file), {}};
}
