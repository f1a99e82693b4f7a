#include "base/log_file.h"

#include <algorithm>
#include <thread>

#include "base/file_system.h"

FileResult<FileHandle> OpenLogForRun(const std::string& path, const FileRoles& roles,
                                     const std::vector<FileRole>& own) {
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
