// Where a path meets Windows: the program holds UTF-8, the system's wide
// calls take UTF-16, and this file is the one place that converts.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cwchar>
#include <filesystem>
#include <string>

#include "base/files.h"
#include "base/utf8.h"

namespace {

// The errno value for what GetLastError says, so that the reason reported is
// the one the POSIX twin would give; codes without a match give EIO.
int ErrnoFromWindows(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return EINVAL;
    case ERROR_NO_UNICODE_TRANSLATION:
      return EILSEQ;
    default:
      return EIO;
  }
}

// The failure of the system call that has just failed.
FileError LastError() {
  return SystemError(ErrnoFromWindows(GetLastError()));
}

// The failure of the runtime call that has just failed.
FileError LastRuntimeError() {
  return SystemError(errno);
}

}  // namespace

std::wstring WideFromUtf8(std::string_view text) {
  std::u16string wide = Utf16FromUtf8(text);
  return std::wstring(wide.begin(), wide.end());
}

std::string Utf8FromWide(std::wstring_view text) {
  return Utf8FromUtf16(std::u16string(text.begin(), text.end()));
}

FileResult<FileHandle> OpenFile(const std::string& path, const char* mode) {
  if (!IsValidUtf8(path)) return {nullptr, Refused(FileRefusal::kNotUtf8)};
  if (IsDirectory(path)) return {nullptr, Refused(FileRefusal::kFolder)};
  std::wstring wideMode = WideFromUtf8(std::string(mode) + "b");
  FileHandle file(_wfopen(WideFromUtf8(path).c_str(), wideMode.c_str()));
  if (!file) return {nullptr, LastRuntimeError()};
  return {std::move(file), {}};
}

std::filesystem::path PathFromUtf8(const std::string& path) {
  return std::filesystem::path(WideFromUtf8(path));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  return Utf8FromWide(path.native());
}

FileError RemoveFile(const std::string& path) {
  // No file can bear a name that has no UTF-16 form.
  if (!IsValidUtf8(path)) return {};
  if (_wremove(WideFromUtf8(path).c_str()) == 0 || errno == ENOENT) return {};
  return LastRuntimeError();
}

FileError RenameOver(const std::string& from, const std::string& to) {
  if (!IsValidUtf8(from) || !IsValidUtf8(to)) return Refused(FileRefusal::kNotUtf8);
  if (MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
    return {};
  }
  return LastError();
}

// Creating and replacing files

FileResult<FileKind> KindOfFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      return {FileKind::kNothing, {}};
    }
    return {FileKind::kOther, SystemError(ErrnoFromWindows(error))};
  }
  // Devices have names of their own (NUL, CON) and report no attributes of a file.
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
    return {FileKind::kOther, {}};
  }
  HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {FileKind::kOther, LastError()};
  DWORD type = GetFileType(handle);
  CloseHandle(handle);
  return {type == FILE_TYPE_DISK ? FileKind::kRegular : FileKind::kOther, {}};
}

FileResult<FileHandle> CreateExclusive(const std::string& path) {
  // FILE_SHARE_DELETE: an interruption removes the file while it is open.
  HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {nullptr, LastError()};
  // The runtime does not always say why its tables are full; an errno left
  // from before would be read as a taken name.
  errno = 0;
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  FileHandle file(fd < 0 ? nullptr : _fdopen(fd, "wb"));
  if (file) return {std::move(file), {}};
  FileError error = SystemError(errno != 0 ? errno : EMFILE);
  if (fd < 0) {
    CloseHandle(handle);
  } else {
    _close(fd);
  }
  // The file is this call's own, and of no use without its stream.
  DeleteFileW(WideFromUtf8(path).c_str());
  return {nullptr, error};
}

FileError SyncToDevice(std::FILE* file) {
  if (std::fflush(file) != 0) return LastRuntimeError();
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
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
  DWORD attributes = GetFileAttributesW(WideFromUtf8(from).c_str());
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
  HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return 1;
  BY_HANDLE_FILE_INFORMATION info{};
  BOOL known = GetFileInformationByHandle(handle, &info);
  CloseHandle(handle);
  return known ? static_cast<unsigned>(info.nNumberOfLinks) : 1;
}

FileError CanOpenForWriting(const std::string& path) {
  HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  CloseHandle(handle);
  return {};
}

FileError FolderTakesNewFile(const std::string& path) {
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
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(opened.value.get())));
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
