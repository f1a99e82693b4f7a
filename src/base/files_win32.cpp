// Where a path meets Windows: the program holds UTF-8, the system's wide
// calls take UTF-16, and this file is the one place that converts.
#include "base/files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cwchar>
#include <filesystem>
#include <string>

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

// Sets errno from the last error and gives false, for the failure returns.
bool FailedWithLastError() {
  errno = ErrnoFromWindows(GetLastError());
  return false;
}

}  // namespace

std::wstring WideFromUtf8(std::string_view text) {
  std::u16string wide = Utf16FromUtf8(text);
  return std::wstring(wide.begin(), wide.end());
}

std::string Utf8FromWide(std::wstring_view text) {
  return Utf8FromUtf16(std::u16string(text.begin(), text.end()));
}

FileHandle OpenFile(const std::string& path, const char* mode) {
  // The same codes as the POSIX twin gives, for the reason on the console.
  if (!IsValidUtf8(path)) {
    errno = EILSEQ;
    return nullptr;
  }
  if (IsDirectory(path)) {
    errno = EISDIR;
    return nullptr;
  }
  std::wstring wideMode = WideFromUtf8(std::string(mode) + "b");
  return FileHandle(_wfopen(WideFromUtf8(path).c_str(), wideMode.c_str()));
}

std::filesystem::path PathFromUtf8(const std::string& path) {
  return std::filesystem::path(WideFromUtf8(path));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  return Utf8FromWide(path.native());
}

bool RemoveFile(const std::string& path) {
  // No file can bear a name that has no UTF-16 form.
  if (!IsValidUtf8(path)) return true;
  errno = 0;
  return _wremove(WideFromUtf8(path).c_str()) == 0 || errno == ENOENT;
}

bool RenameOver(const std::string& from, const std::string& to) {
  if (!IsValidUtf8(from) || !IsValidUtf8(to)) {
    errno = EILSEQ;
    return false;
  }
  return MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0 ||
         FailedWithLastError();
}

// Creating and replacing files

FileKind KindOfFile(const std::string& path) {
  DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    if (!missing) errno = ErrnoFromWindows(error);
    return missing ? FileKind::kNothing : FileKind::kOther;
  }
  // Devices have names of their own (NUL, CON) and report no attributes of a file.
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return FileKind::kOther;
  HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    FailedWithLastError();
    return FileKind::kOther;
  }
  DWORD type = GetFileType(handle);
  CloseHandle(handle);
  return type == FILE_TYPE_DISK ? FileKind::kRegular : FileKind::kOther;
}

FileHandle CreateExclusive(const std::string& path) {
  // FILE_SHARE_DELETE: an interruption removes the file while it is open.
  HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    FailedWithLastError();
    return nullptr;
  }
  errno = 0;
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, "wb");
  if (file == nullptr) {
    // The file is this call's own, and of no use without its stream. The
    // runtime's tables are full when it gives no reason; an older errno
    // would be read as a taken name.
    int why = errno != 0 ? errno : EMFILE;
    if (fd < 0) {
      CloseHandle(handle);
    } else {
      _close(fd);
    }
    DeleteFileW(WideFromUtf8(path).c_str());
    errno = why;
  }
  return FileHandle(file);
}

bool SyncToDevice(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  return FlushFileBuffers(handle) != 0 || FailedWithLastError();
}

void TakeOwner(const std::string& from, std::FILE* file) {
  // Owner and access list: a new file inherits its folder's, as the replaced
  // file did when it was made there.
  (void)from;
  (void)file;
}

bool CopyPermissions(const std::string& from, std::FILE* file) {
  DWORD attributes = GetFileAttributesW(WideFromUtf8(from).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return FailedWithLastError();
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  FILE_BASIC_INFO info{};
  if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof info))
    return FailedWithLastError();
  // Zero times are left as they are; only the read-only attribute is taken.
  info.CreationTime.QuadPart = info.LastAccessTime.QuadPart = 0;
  info.LastWriteTime.QuadPart = info.ChangeTime.QuadPart = 0;
  info.FileAttributes = (info.FileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY}) |
                        (attributes & FILE_ATTRIBUTE_READONLY);
  if (info.FileAttributes == 0) info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info) != 0 ||
         FailedWithLastError();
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

bool CanOpenForWriting(const std::string& path) {
  HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return FailedWithLastError();
  CloseHandle(handle);
  return true;
}

bool FolderTakesNewFile(const std::string& path) {
  if (IsDirectory(path.empty() ? "." : path)) return true;
  errno = ENOENT;
  return false;
}

bool SyncFolder(const std::string& path) {
  // RenameOver writes the move through; a folder has no buffers of its own
  // that a process without backup rights could flush.
  (void)path;
  return true;
}
