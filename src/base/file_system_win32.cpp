#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

// Whether the open that just failed with ERROR_ACCESS_DENIED met a file
// that is being deleted, which only its last handle's close removes; the
// error code alone does not tell it from a file that may not be written.
bool MetDeletePending() {
  using LastStatus = LONG(WINAPI*)();
  static const auto lastStatus = reinterpret_cast<LastStatus>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetLastNtStatus")));
  constexpr unsigned long kStatusDeletePending = 0xC0000056UL;
  return lastStatus != nullptr && static_cast<unsigned long>(lastStatus()) == kStatusDeletePending;
}

// The identity of the open handle: volume serial and file index.
bool IdentityOf(HANDLE handle, BY_HANDLE_FILE_INFORMATION* info) {
  return handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, info) != 0;
}

// The byte that runs lock (LockForRun): far past any content, so that the
// lock holds back no reader or writer of the file's bytes.
OVERLAPPED RunLockRange() {
  OVERLAPPED range{};
  range.Offset = 0xFFFFFFFEu;
  range.OffsetHigh = 0x7FFFFFFFu;
  return range;
}

// The stream on handle in mode, or why there is none; handle is closed on
// failure.
FileResult<FileHandle> StreamOnHandle(HANDLE handle, int flags, const char* mode) {
  // The runtime does not always say why its tables are full; an errno left
  // from before would be read as a taken name.
  errno = 0;
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY | _O_NOINHERIT);
  FileHandle file(fd < 0 ? nullptr : _fdopen(fd, mode));
  if (file) return {std::move(file), {}};
  FileError error = SystemError(errno != 0 ? errno : EMFILE);
  if (fd < 0) {
    CloseHandle(handle);
  } else {
    _close(fd);
  }
  return {nullptr, error};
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

namespace {

// The security descriptor of the file at path with its discretionary access
// list only; empty when path is empty or its list cannot be read.
std::vector<unsigned char> AccessListOf(const std::string& path) {
  if (path.empty()) return {};
  const std::wstring systemPath = SystemPath(path);
  DWORD needed = 0;
  GetFileSecurityW(systemPath.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
  std::vector<unsigned char> descriptor(needed);
  if (needed == 0 || !GetFileSecurityW(systemPath.c_str(), DACL_SECURITY_INFORMATION,
                                       descriptor.data(), needed, &needed)) {
    return {};
  }
  return descriptor;
}

}  // namespace

FileResult<FileHandle> CreateExclusive(const std::string& path, const std::string& permissionsOf) {
  // Made with the access list of permissionsOf where it has one, so that no
  // moment shows it to more than that file; otherwise it takes its folder's.
  // FILE_SHARE_DELETE: an interruption removes the file while it is open.
  // WRITE_DAC: CopyRights gives it its access list through this handle.
  std::vector<unsigned char> descriptor = AccessListOf(permissionsOf);
  SECURITY_ATTRIBUTES security{sizeof security, descriptor.data(), FALSE};
  HANDLE handle = CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE | WRITE_DAC,
                              FILE_SHARE_READ | FILE_SHARE_DELETE,
                              descriptor.empty() ? nullptr : &security, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {nullptr, LastError()};
  FileResult<FileHandle> stream = StreamOnHandle(handle, _O_WRONLY, "wb");
  if (stream.value) return stream;
  // The file is this call's own, and of no use without its stream.
  DeleteFileW(SystemPath(path).c_str());
  return stream;
}

FileError SyncToDevice(std::FILE* file) {
  if (std::fflush(file) != 0) return LastRuntimeError();
  HANDLE handle = HandleOf(file);
  if (handle == INVALID_HANDLE_VALUE) return SystemError(EBADF);
  if (FlushFileBuffers(handle) != 0) return {};
  return LastError();
}

namespace {

// Gives the open file those of taken of the attributes of the file at from.
FileError CopyAttributesOf(const std::string& from, std::FILE* file, DWORD taken) {
  DWORD attributes = GetFileAttributesW(SystemPath(from).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  HANDLE handle = HandleOf(file);
  FILE_BASIC_INFO info{};
  if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &info, sizeof info)) return LastError();
  // Times of 0 are left as they are.
  info.CreationTime.QuadPart = info.LastAccessTime.QuadPart = 0;
  info.LastWriteTime.QuadPart = info.ChangeTime.QuadPart = 0;
  info.FileAttributes = (info.FileAttributes & ~taken) | (attributes & taken);
  // Attributes of 0 would mean "unchanged"; NORMAL is the one for none.
  if (info.FileAttributes == 0) info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (!SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info)) return LastError();
  return {};
}

}  // namespace

FileError CopyPermissions(const std::string& from, std::FILE* file) {
  return CopyAttributesOf(from, file, FILE_ATTRIBUTE_READONLY);
}

void CopyAttributes(const std::string& from, std::FILE* file) {
  (void)CopyAttributesOf(from, file,
                         FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                             FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
}

FileError CopyRights(const std::string& from, std::FILE* file,
                     const std::optional<std::string>& copyOf) {
  // The owner of a file may always change its list, and so replace it in turn.
  (void)copyOf;
  // Where the file system keeps no list (FAT), the new file has its folder's,
  // as from had.
  std::vector<unsigned char> descriptor = AccessListOf(from);
  if (descriptor.empty()) return {};
  // Through the handle, which CreateExclusive opened with WRITE_DAC: the name
  // could be anyone's by now.
  if (!SetKernelObjectSecurity(HandleOf(file), DACL_SECURITY_INFORMATION, descriptor.data()))
    return LastError();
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

FileResult<FileHandle> OpenScratchFile() {
  // The runtime's tmpfile makes its file at the root of the drive, where a
  // user may not write: the user's temporary folder instead.
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return {nullptr, LastError()};
  if (GetTempFileNameW(folder, L"zlk", 0, name) == 0) return {nullptr, LastError()};
  HANDLE handle = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    FileError error = LastError();
    DeleteFileW(name);
    return {nullptr, error};
  }
  return StreamOnHandle(handle, _O_RDWR, "w+b");
}

FileResult<FileHandle> OpenForReading(const std::string& path) {
  FileResult<FileHandle> opened = OpenFile(path, "r");
  if (!opened.value) return opened;
  if (GetFileType(HandleOf(opened.value.get())) == FILE_TYPE_CHAR) {
    return {nullptr, Refused(FileRefusal::kNotRegular)};
  }
  return opened;
}

FileResult<OpenedFile> OpenInPlace(const std::string& path) {
  if (!IsValidUtf8(path)) return {{}, Refused(FileRefusal::kNotUtf8)};
  if (IsDirectory(path)) return {{}, Refused(FileRefusal::kFolder)};
  // OPEN_ALWAYS would follow a link to nothing and create a file wherever it
  // leads; it is refused, as on POSIX.
  if (FileError dangling = KindOfFile(path).error; dangling.refusal == FileRefusal::kDanglingLink) {
    return {{}, dangling};
  }
  const std::wstring systemPath = SystemPath(path);
  // FILE_SHARE_DELETE, so that the run holding the file can delete it while
  // it is open.
  HANDLE handle = INVALID_HANDLE_VALUE;
  bool readable = true;
  for (DWORD access : {DWORD{GENERIC_READ | GENERIC_WRITE}, DWORD{GENERIC_WRITE}}) {
    handle = CreateFileW(systemPath.c_str(), access,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    readable = (access & GENERIC_READ) != 0;
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_ACCESS_DENIED) break;
    if (MetDeletePending()) return {{}, Refused(FileRefusal::kBeingRemoved)};
  }
  if (handle == INVALID_HANDLE_VALUE) return {{}, LastError()};
  const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
  // A pipe that did open is refused, as its writes may wait for the reader.
  if (GetFileType(handle) == FILE_TYPE_PIPE) {
    CloseHandle(handle);
    return {{}, Refused(FileRefusal::kNotRegular)};
  }
  FileResult<FileHandle> stream =
      readable ? StreamOnHandle(handle, _O_RDWR, "r+b") : StreamOnHandle(handle, _O_WRONLY, "wb");
  if (!stream.value) {
    if (created) DeleteFileW(systemPath.c_str());
    return {{}, stream.error};
  }
  return {{std::move(stream.value), created}, {}};
}

FileError EmptyInPlace(std::FILE* file) {
  HANDLE handle = HandleOf(file);
  if (GetFileType(handle) != FILE_TYPE_DISK) return {};
  if (std::fflush(file) != 0 || std::fseek(file, 0, SEEK_SET) != 0) return LastRuntimeError();
  if (!SetEndOfFile(handle)) return LastError();
  return {};
}

bool NamesOpenFile(const std::string& path, std::FILE* file) {
  // A file being deleted keeps its name until its last handle closes, but
  // the name is no longer its own.
  FILE_STANDARD_INFO standard{};
  if (GetFileInformationByHandleEx(HandleOf(file), FileStandardInfo, &standard, sizeof standard) &&
      standard.DeletePending) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION named{}, opened{};
  HANDLE looking = OpenForLooking(SystemPath(path));
  bool known = IdentityOf(looking, &named);
  if (looking != INVALID_HANDLE_VALUE) CloseHandle(looking);
  return known && IdentityOf(HandleOf(file), &opened) &&
         named.dwVolumeSerialNumber == opened.dwVolumeSerialNumber &&
         named.nFileIndexHigh == opened.nFileIndexHigh &&
         named.nFileIndexLow == opened.nFileIndexLow;
}

FileError LockForRun(std::FILE* file, std::chrono::milliseconds wait) {
  HANDLE handle = HandleOf(file);
  if (GetFileType(handle) != FILE_TYPE_DISK) return {};
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    OVERLAPPED range = RunLockRange();
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
      return {};
    }
    // A file system that takes no lock: the run goes on as runs did before.
    const DWORD error = GetLastError();
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) return {};
    if (std::chrono::steady_clock::now() >= deadline) {
      return Refused(FileRefusal::kHeldByAnotherRun);
    }
    Sleep(static_cast<DWORD>(pause.count()));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

void UnlockForRun(std::FILE* file) {
  OVERLAPPED range = RunLockRange();
  UnlockFileEx(HandleOf(file), 0, 1, 0, &range);
}

FileError RemoveOpenFile(const std::string& path, std::FILE* file) {
  if (!NamesOpenFile(path, file)) return {};
  // Marked for deletion while this run holds it: the file goes with the
  // close of its last handle, and until then no other run can open the name.
  if (DeleteFileW(SystemPath(path).c_str())) return {};
  return LastError();
}

std::optional<std::string> OwnExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    if (length < path.size()) {
      path.resize(length);
      return Utf8FromWide(path);
    }
    // A long path (\\?\ form) is cut to the buffer: try a larger one.
    if (path.size() >= 32768) return std::nullopt;
    path.resize(path.size() * 2);
  }
}
