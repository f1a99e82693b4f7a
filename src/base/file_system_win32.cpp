#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <string>
#include <utility>

#include "base/file_system.h"
#include "base/file_system_win32.h"
#include "base/stream_text.h"
#include "base/system_paths.h"
#include "base/utf8.h"
#include "base/windows_error.h"

namespace {

// An open handle on what stands at path, its links followed, for looking at
// it only; INVALID_HANDLE_VALUE when nothing can be opened there.
HANDLE OpenForLooking(const std::wstring& path) {
  return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

HANDLE HandleOf(std::FILE* file) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

void KeepFromChildren(std::FILE* file) {
  SetHandleInformation(HandleOf(file), HANDLE_FLAG_INHERIT, 0);
}

FileError LastError() {
  return FileErrorFromWindows(GetLastError());
}

FileError LastRuntimeError() {
  return FileErrorFromRuntime(errno, _doserrno);
}

}  // namespace

FileError LastStreamError() {
  return LastRuntimeError();
}

FileResult<FileHandle> OpenFile(const std::string& path, const char* mode) {
  if (!IsValidUtf8(path)) return {nullptr, Refused(FileRefusal::kNotUtf8)};
  if (IsDirectory(path)) return {nullptr, Refused(FileRefusal::kFolder)};
  // "N": the handle is made not inheritable, so that no application the
  // run starts holds the file open; cleared again in case a runtime takes
  // no "N".
  std::wstring wideMode = WideFromUtf8(std::string(mode) + "bN");
  // Set by the runtime only when a system call failed: none left from before.
  _doserrno = 0;
  FileHandle file(_wfopen(SystemPath(path).c_str(), wideMode.c_str()));
  if (!file) return {nullptr, LastRuntimeError()};
  KeepFromChildren(file.get());
  return {std::move(file), {}};
}

std::optional<std::uint64_t> RegularFileSize(std::FILE* file) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  LARGE_INTEGER size{};
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
      !GetFileSizeEx(handle, &size) || size.QuadPart < 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(size.QuadPart);
}

bool EmptiesByRemaking(const std::string& path) {
  // A file that another program holds open is only marked for deletion, and
  // no new file of its name can be made until that program lets go.
  (void)path;
  return false;
}

FileHandle RemakeEmpty(const std::string& path) {
  // Never asked for: EmptiesByRemaking holds for no file here.
  (void)path;
  return nullptr;
}

bool ReachesChildren(std::FILE* file) {
  DWORD flags = 0;
  return GetHandleInformation(HandleOf(file), &flags) && (flags & HANDLE_FLAG_INHERIT) != 0;
}

FileError RemoveFile(const std::string& path) {
  // No file can bear a name that has no UTF-16 form.
  if (!IsValidUtf8(path)) return {};
  _doserrno = 0;
  if (_wremove(SystemPath(path).c_str()) == 0 || errno == ENOENT) return {};
  return LastRuntimeError();
}

unsigned long RenameOverFlags() {
  return MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
}

FileError RenameOver(const std::string& from, const std::string& to) {
  if (!IsValidUtf8(from) || !IsValidUtf8(to)) return Refused(FileRefusal::kNotUtf8);
  if (MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(), RenameOverFlags()) != 0) {
    return {};
  }
  return LastError();
}

bool IsDirectory(const std::string& path) {
  const std::wstring systemPath = SystemPath(path);
  DWORD attributes = GetFileAttributesW(systemPath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }
  // A link: what it leads to decides.
  HANDLE handle = OpenForLooking(systemPath);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  BOOL known = GetFileInformationByHandle(handle, &info);
  CloseHandle(handle);
  return known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION infoA{}, infoB{};
  for (auto [path, info] : {std::pair{&a, &infoA}, std::pair{&b, &infoB}}) {
    HANDLE handle = OpenForLooking(SystemPath(*path));
    if (handle == INVALID_HANDLE_VALUE) return false;
    BOOL known = GetFileInformationByHandle(handle, info);
    CloseHandle(handle);
    if (!known) return false;
  }
  return infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber &&
         infoA.nFileIndexHigh == infoB.nFileIndexHigh && infoA.nFileIndexLow == infoB.nFileIndexLow;
}

FileResult<FileKind> KindOfFile(const std::string& path) {
  const std::wstring systemPath = SystemPath(path);
  DWORD attributes = GetFileAttributesW(systemPath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return KindOfMissing(false);
    return {FileKind::kOther, FileErrorFromWindows(error)};
  }
  // Devices have names of their own (NUL, CON) and report no attributes of a file.
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
    return {FileKind::kOther, {}};
  }
  HANDLE handle = OpenForLooking(systemPath);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    // The name is there and what it leads to is not: a link to nothing.
    bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    if (missing && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return KindOfMissing(true);
    return {FileKind::kOther, FileErrorFromWindows(error)};
  }
  DWORD type = GetFileType(handle);
  CloseHandle(handle);
  return {type == FILE_TYPE_DISK ? FileKind::kRegular : FileKind::kOther, {}};
}

FileResult<FileHandle> CreateExclusive(const std::string& path, const std::string& permissionsOf) {
  // The new file takes its access list from its folder, as the file it
  // stands in for did; CopyPermissions gives it the read-only attribute.
  (void)permissionsOf;
  // FILE_SHARE_DELETE: an interruption removes the file while it is open.
  HANDLE handle =
      CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {nullptr, LastError()};
  // The runtime does not always say why its tables are full; an errno left
  // from before would be read as a taken name.
  errno = 0;
  int fd =
      _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
  FileHandle file(fd < 0 ? nullptr : _fdopen(fd, "wb"));
  if (file) return {std::move(file), {}};
  FileError error = SystemError(errno != 0 ? errno : EMFILE);
  if (fd < 0) {
    CloseHandle(handle);
  } else {
    _close(fd);
  }
  // The file is this call's own, and of no use without its stream.
  DeleteFileW(SystemPath(path).c_str());
  return {nullptr, error};
}

FileError SyncToDevice(std::FILE* file) {
  if (std::fflush(file) != 0) return LastRuntimeError();
  HANDLE handle = HandleOf(file);
  if (handle == INVALID_HANDLE_VALUE) return SystemError(EBADF);
  if (FlushFileBuffers(handle) != 0) return {};
  return LastError();
}

void TakeOwner(const std::string& from, std::FILE* file) {
  // Owner and access list: a new file inherits its folder's, as the replaced
  // file did when it was made there.
  (void)from;
  (void)file;
}

FileError CopyPermissions(const std::string& from, std::FILE* file) {
  DWORD attributes = GetFileAttributesW(SystemPath(from).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  FILE_BASIC_INFO info{};
  if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof info)) return LastError();
  // Times of 0 are left as they are; only the read-only attribute is taken.
  info.CreationTime.QuadPart = info.LastAccessTime.QuadPart = 0;
  info.LastWriteTime.QuadPart = info.ChangeTime.QuadPart = 0;
  info.FileAttributes = (info.FileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY}) |
                        (attributes & FILE_ATTRIBUTE_READONLY);
  // Attributes of 0 would mean "unchanged"; NORMAL is the one for none.
  if (info.FileAttributes == 0) info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (!SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info)) return LastError();
  return {};
}

unsigned LinkCount(const std::string& path) {
  HANDLE handle = CreateFileW(SystemPath(path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return 1;
  BY_HANDLE_FILE_INFORMATION info{};
  BOOL known = GetFileInformationByHandle(handle, &info);
  CloseHandle(handle);
  return known ? static_cast<unsigned>(info.nNumberOfLinks) : 1;
}

FileError CanOpenForWriting(const std::string& path) {
  HANDLE handle = CreateFileW(SystemPath(path).c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  CloseHandle(handle);
  return {};
}

FileError FolderTakesNewFile(const std::string& path) {
  // Only that it is a folder: its access list is left untried.
  if (IsDirectory(path.empty() ? "." : path)) return {};
  return SystemError(ENOENT);
}

FileError SyncFolder(const std::string& path) {
  // RenameOver writes the move through; a folder has no buffers of its own
  // that a process without backup rights could flush.
  (void)path;
  return {};
}

FileResult<FileHandle> OpenForWriting(const std::string& path) {
  // Opening a pipe on Windows never waits: without a server the open fails
  // at once. A pipe that did open is refused all the same, as its writes
  // may wait for the reader.
  FileResult<FileHandle> opened = OpenFile(path, "w");
  if (!opened.value) return opened;
  HANDLE handle = HandleOf(opened.value.get());
  if (GetFileType(handle) == FILE_TYPE_PIPE) return {nullptr, Refused(FileRefusal::kNotRegular)};
  return opened;
}

std::string OwnExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return "";
    if (length < path.size()) {
      path.resize(length);
      return Utf8FromWide(path);
    }
    // A long path (\\?\ form) is cut to the buffer: try a larger one.
    if (path.size() >= 32768) return "";
    path.resize(path.size() * 2);
  }
}
