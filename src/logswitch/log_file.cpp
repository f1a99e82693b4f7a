#include "logswitch/log_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <thread>

#include "base/file_system.h"
#include "base/system_paths.h"

FileResult<FileKind> LookAtLogTarget(const std::string& path) {
  if (path.empty()) return {FileKind::kNothing, SystemError(ENOENT)};
  FileResult<FileKind> looked = KindOfFile(path);
  // A link to nothing is refused, as opening it would create a file
  // wherever the link leads.
  if (looked.error.refusal == FileRefusal::kDanglingLink) return looked;
  if (looked.value != FileKind::kOther) return {looked.value, {}};
  if (IsDirectory(path)) return {FileKind::kOther, Refused(FileRefusal::kFolder)};
  std::error_code error;
  std::filesystem::file_type type = std::filesystem::status(PathFromUtf8(path), error).type();
  if (type == std::filesystem::file_type::fifo || type == std::filesystem::file_type::socket) {
    return {FileKind::kOther, Refused(FileRefusal::kNotRegular)};
  }
  // A device, or what could not be looked at: the open tells.
  return {FileKind::kOther, {}};
}

FileError WouldOpenLogForRun(const std::string& path) {
  FileResult<FileKind> looked = LookAtLogTarget(path);
  if (looked.error.failed()) return looked.error;
  if (looked.value == FileKind::kNothing) return FolderTakesNewFile(FolderOf(path));
  return CanOpenForWriting(path);
}

std::optional<std::string> LogToCome(const std::string& path) {
  if (KindOfFile(path).value != FileKind::kNothing || WouldOpenLogForRun(path).failed()) {
    return std::nullopt;
  }
  return path;
}

FileResult<FileHandle> OpenLogForRun(const std::string& path, const FileRoles& roles,
                                     const std::vector<FileRole>& own) {
  if (FileError refused = LookAtLogTarget(path).error; refused.failed()) return {nullptr, refused};
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + kRunLockWait;
  for (;;) {
    FileResult<OpenedFile> opened = OpenInPlace(path);
    if (opened.error.refusal == FileRefusal::kBeingRemoved && Clock::now() < deadline) {
      // The run before has just deleted it; the name is free in a moment.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    if (!opened.value.file) return {nullptr, opened.error};
    std::FILE* file = opened.value.file.get();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::max(deadline - Clock::now(), Clock::duration::zero()));
    if (FileError locked = LockForRun(file, left); locked.failed()) return {nullptr, locked};
    // The run that held it may have moved its log and deleted this one: the
    // name then leads to another file, or to none.
    if (!NamesOpenFile(path, file)) {
      if (Clock::now() >= deadline) return {nullptr, Refused(FileRefusal::kHeldByAnotherRun)};
      continue;
    }
    if (FileError role = CheckOpenRole(roles, file, own); role.failed()) {
      if (opened.value.created) (void)RemoveOpenFile(path, file);
      return {nullptr, role};
    }
    if (FileError emptied = EmptyInPlace(file); emptied.failed()) return {nullptr, emptied};
    return {std::move(opened.value.file), {}};
  }
}
