// The Windows shell's "open" verb, through ShellExecuteExW: unlike
// ShellExecuteA it reports why a start failed through GetLastError, and it
// takes the program's UTF-8 strings as UTF-16, whatever the ANSI code page.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "base/system_paths.h"
#include "base/utf8.h"
#include "launch/failure_reason.h"
#include "launch/program_names.h"
#include "launch/shell.h"
#include "launch/start_directory.h"
// After windows.h, which they build on.
#include <objbase.h>
#include <shellapi.h>
#include <shlwapi.h>

namespace {

// The system's words for error, with the file's name in place of its insert.
// The text is fetched with its inserts as they stand: filling them from an
// argument list would read arguments that a message may not have.
std::string SystemMessage(DWORD error, const std::string& file) {
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length > 0 && text != nullptr
                            ? WithFileInsert(Utf8FromWide(std::wstring_view(text, length)), file)
                            : "error " + std::to_string(error);
  if (text != nullptr) LocalFree(text);
  return message;
}

// The full path of directory, as the start takes it; directory itself when
// the system cannot tell.
std::wstring FullPath(const std::wstring& directory) {
  std::wstring full(directory.size() + MAX_PATH, L'\0');
  DWORD length =
      GetFullPathNameW(directory.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) return directory;
  full.resize(length);
  return full;
}

// Why a program cannot be started in directory (the launcher's own when
// empty); empty when it can. A folder that is not there is refused too: the
// shell would start the program in some other directory.
std::string DirectoryProblem(const std::wstring& directory, const std::string& file) {
  if (directory.empty()) return "";
  const std::wstring full = FullPath(directory);
  std::string tooLong = StartDirectoryRefusal(std::u16string(full.begin(), full.end()));
  if (!tooLong.empty()) return tooLong;
  DWORD attributes = GetFileAttributesW(directory.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return SystemMessage(GetLastError(), file);
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? "" : SystemMessage(ERROR_DIRECTORY, file);
}

// The extensions of programs: PATHEXT, or the system's default without it.
std::string ProgramExtensions() {
  DWORD size = GetEnvironmentVariableW(L"PATHEXT", nullptr, 0);
  if (size == 0) return std::string(kDefaultPathExt);
  std::wstring value(size, L'\0');
  DWORD length = GetEnvironmentVariableW(L"PATHEXT", value.data(), size);
  value.resize(length < size ? length : 0);
  return Utf8FromWide(value);
}

// The file SearchPathW finds for name in path (the search path when null); a
// folder is no find. Empty when nothing is found.
std::wstring SearchFind(const wchar_t* path, const std::wstring& name) {
  std::wstring found(MAX_PATH, L'\0');
  DWORD length = SearchPathW(path, name.c_str(), nullptr, static_cast<DWORD>(found.size()),
                             found.data(), nullptr);
  if (length >= found.size()) {
    found.resize(length);
    length = SearchPathW(path, name.c_str(), nullptr, static_cast<DWORD>(found.size()),
                         found.data(), nullptr);
  }
  if (length == 0 || length >= found.size()) return L"";
  found.resize(length);
  return (GetFileAttributesW(found.c_str()) & FILE_ATTRIBUTE_DIRECTORY) == 0 ? found : L"";
}

// The first of names that SearchPathW finds in place (the search path when
// null), each joined to prefix; empty when none is there.
std::wstring FirstFound(const wchar_t* place, const std::wstring& prefix,
                        const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::wstring found = SearchFind(place, prefix + WideFromUtf8(name));
    if (!found.empty()) return found;
  }
  return L"";
}

// The program that App Paths registers for the bare name file, in the
// user's part of the registry first, then the machine's, when that file is
// there; empty otherwise.
std::wstring AppPathsFind(const std::wstring& file) {
  const std::string entry = AppPathsEntry(Utf8FromWide(file));
  if (entry.empty()) return L"";
  const std::wstring key = WideFromUtf8(std::string(kAppPathsKey) + entry);
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    // Room for the longest path; RRF_RT_REG_SZ takes a REG_EXPAND_SZ value
    // too, with its variables expanded.
    std::wstring value(32768, L'\0');
    DWORD size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value.data(), &size) !=
        ERROR_SUCCESS)
      continue;
    value.resize(std::wcslen(value.c_str()));
    const std::wstring program = WideFromUtf8(std::string(ProgramOfAppPath(Utf8FromWide(value))));
    DWORD attributes = GetFileAttributesW(program.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      return program;
  }
  return L"";
}

// The file the shell would open for file: a name with a separator is taken
// from directory when relative; a bare name is looked for in directory, then
// in the search path, then in App Paths; a name without an extension under
// each of PATHEXT's, all of them in one place before the next. Empty when
// none is there.
std::wstring FoundFile(const std::wstring& file, const std::wstring& directory,
                       const std::string& pathExt) {
  bool hasSeparator = file.find_first_of(L"/\\:") != std::wstring::npos;
  bool absolute = file.size() > 1 && (file[1] == L':' || file[0] == L'\\' || file[0] == L'/');
  const std::vector<std::string> names = NamesTried(Utf8FromWide(file), pathExt);
  if (hasSeparator) {
    bool relative = !absolute && !directory.empty();
    return FirstFound(nullptr, relative ? directory + L"\\" : L"", names);
  }
  std::wstring found = directory.empty() ? L"" : FirstFound(directory.c_str(), L"", names);
  if (found.empty()) found = FirstFound(nullptr, L"", names);
  return found.empty() ? AppPathsFind(file) : found;
}

// Whether the shell has a command to open a file of this extension with.
bool HasAssociation(const std::wstring& extension) {
  if (extension.empty()) return false;
  std::wstring command(MAX_PATH, L'\0');
  DWORD size = static_cast<DWORD>(command.size());
  HRESULT result =
      AssocQueryStringW(0, ASSOCSTR_COMMAND, extension.c_str(), L"open", command.data(), &size);
  // A command longer than the buffer is a command all the same.
  return result == S_OK || result == HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER) ||
         result == E_POINTER;
}

// The one lookup of what a start of file in directory would open, for the
// start and its check alike: why it would fail (the directory cannot be
// started in, nothing is found where the shell looks, a document has no
// program associated with it), or empty when the start would be made.
std::string StartProblem(const std::string& file, const std::string& directory) {
  if (!IsValidUtf8(file) || !IsValidUtf8(directory)) {
    return SystemMessage(ERROR_NO_UNICODE_TRANSLATION, file);
  }
  const std::wstring wideDirectory = WideFromUtf8(directory);
  if (std::string problem = DirectoryProblem(wideDirectory, file); !problem.empty()) {
    return problem;
  }
  const std::string pathExt = ProgramExtensions();
  const std::wstring found = FoundFile(WideFromUtf8(file), wideDirectory, pathExt);
  if (found.empty()) return SystemMessage(ERROR_FILE_NOT_FOUND, file);
  // A program starts by itself or through the command interpreter; any other
  // file only through the program its extension is associated with.
  std::string extension(ExtensionOf(Utf8FromWide(found)));
  if (IsProgramExtension(extension, pathExt) || HasAssociation(WideFromUtf8(extension))) return "";
  return SystemMessage(ERROR_NO_ASSOCIATION, file);
}

}  // namespace

ShellResult ShellOpen(const std::string& file, const std::string& parameters,
                      const std::string& directory) {
  // Text that is not UTF-8 has no UTF-16 form; an empty one in its place
  // would start something else, or the program without its arguments.
  if (!IsValidUtf8(parameters)) return {false, SystemMessage(ERROR_NO_UNICODE_TRANSLATION, file)};
  // The check is the start's first step; what the shell itself meets then
  // comes back in the system's words.
  if (std::string problem = StartProblem(file, directory); !problem.empty()) {
    return {false, problem};
  }
  const std::wstring wideFile = WideFromUtf8(file);
  const std::wstring wideParameters = WideFromUtf8(parameters);
  const std::wstring wideDirectory = WideFromUtf8(directory);

  // The shell's handlers need COM in a single-threaded apartment; no OLE1 DDE
  // window is wanted.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  // NOASYNC: a console program has no message loop, so the shell finishes its
  // work (DDE included) before the call returns; the program is still not
  // waited for. NO_UI: nobody at an unattended launcher would close a box.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = wideFile.c_str();
  info.lpParameters = wideParameters.empty() ? nullptr : wideParameters.c_str();
  info.lpDirectory = wideDirectory.empty() ? nullptr : wideDirectory.c_str();
  info.nShow = SW_SHOWNORMAL;
  BOOL started = ShellExecuteExW(&info);
  // Read before anything else can overwrite it.
  DWORD error = started ? 0 : GetLastError();
  if (SUCCEEDED(com)) CoUninitialize();

  // The call's result, not hInstApp: a handler the shell delegates to may
  // report a start and leave hInstApp at anything.
  if (started) return {true, ""};
  return {false, SystemMessage(error, file)};
}

std::string WhyShellOpenWouldFail(const std::string& file, const std::string& directory) {
  return StartProblem(file, directory);
}
