#include "base/file_system.h"

FileResult<FileKind> KindOfMissing(bool nameIsThere) {
  if (!nameIsThere) return {FileKind::kNothing, {}};
  // Replacing a link to nothing would lose the link, and following it would
  // create a file wherever it points.
  return {FileKind::kOther, Refused(FileRefusal::kDanglingLink)};
}

FileResult<FileHandle> OpenForWriting(const std::string& path) {
  FileResult<OpenedFile> opened = OpenInPlace(path);
  if (!opened.value.file) return {nullptr, opened.error};
  if (FileError error = EmptyInPlace(opened.value.file.get()); error.failed()) {
    return {nullptr, error};
  }
  return {std::move(opened.value.file), {}};
}
