// The Windows shell's "open" verb, through ShellExecuteExW: unlike
// ShellExecuteA it reports why a start failed through GetLastError, and it
// takes the program's UTF-8 strings as UTF-16, whatever the ANSI code page.
#include <windows.h>

#include <cwchar>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/system_paths.h"
#include "base/utf8.h"
#include "launch/batch_parameters.h"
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

// The value of the environment variable name; empty when it is not set.
std::wstring EnvironmentValue(const wchar_t* name) {
  DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return L"";
  std::wstring value(size, L'\0');
  DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  value.resize(length < size ? length : 0);
  return value;
}

// The extensions of programs: PATHEXT, or the system's default without it.
std::string ProgramExtensions() {
  const std::wstring value = EnvironmentValue(L"PATHEXT");
  return value.empty() ? std::string(kDefaultPathExt) : Utf8FromWide(value);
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

// The file the start opens for file, its full path: a name with a separator
// is taken from directory when relative; a bare name is looked for in
// directory (the install folder; the current one, which is then the install
// folder, when empty), then in the folders of PATH, then in App Paths, and
// nowhere else: the system's own search order would take the caller's
// current folder first. A name without an extension is tried under each of
// PATHEXT's, all of them in one place before the next. Empty when none is
// there.
std::wstring FoundFile(const std::wstring& file, const std::wstring& directory,
                       const std::string& pathExt) {
  bool hasSeparator = file.find_first_of(L"/\\:") != std::wstring::npos;
  bool absolute = file.size() > 1 && (file[1] == L':' || file[0] == L'\\' || file[0] == L'/');
  const std::vector<std::string> names = NamesTried(Utf8FromWide(file), pathExt);
  if (hasSeparator) {
    bool relative = !absolute && !directory.empty();
    return FirstFound(nullptr, relative ? directory + L"\\" : L"", names);
  }
  std::wstring found = FirstFound(directory.empty() ? L"." : directory.c_str(), L"", names);
  const std::wstring searchPath = EnvironmentValue(L"PATH");
  if (found.empty() && !searchPath.empty()) found = FirstFound(searchPath.c_str(), L"", names);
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

// A start refused for reason, about fault.
ShellResult Refused(std::string reason, StartFault fault) {
  return {false, std::move(reason), fault, ""};
}

// What the one lookup of a start found: the file the shell is to open, by
// its full path, or why the start would fail and which file that is about.
struct StartLookup {
  std::wstring found;
  std::string problem;
  StartFault fault = StartFault::kNone;
};

// The one lookup of what a start of file in directory would open, for the
// start and its check alike: why it would fail (the directory cannot be
// started in, nothing is found where the start looks, a document has no
// program associated with it), or the file found.
StartLookup LookUpStart(const std::string& file, const std::string& directory) {
  if (!IsValidUtf8(file) || !IsValidUtf8(directory)) {
    return {L"", SystemMessage(ERROR_NO_UNICODE_TRANSLATION, file), StartFault::kProgram};
  }
  const std::wstring wideDirectory = WideFromUtf8(directory);
  if (std::string problem = DirectoryProblem(wideDirectory, file); !problem.empty()) {
    return {L"", problem, StartFault::kDirectory};
  }
  const std::string pathExt = ProgramExtensions();
  const std::wstring found = FoundFile(WideFromUtf8(file), wideDirectory, pathExt);
  if (found.empty()) return {L"", SystemMessage(ERROR_FILE_NOT_FOUND, file), StartFault::kProgram};
  // A program starts by itself or through the command interpreter; any other
  // file only through the program its extension is associated with.
  std::string extension(ExtensionOf(Utf8FromWide(found)));
  if (IsProgramExtension(extension, pathExt) || HasAssociation(WideFromUtf8(extension))) {
    return {found, "", StartFault::kNone};
  }
  return {L"", SystemMessage(ERROR_NO_ASSOCIATION, file), StartFault::kProgram};
}

}  // namespace

ShellResult ShellOpen(const std::string& file, const std::string& parameters,
                      const std::string& directory) {
  // Text that is not UTF-8 has no UTF-16 form; an empty one in its place
  // would start something else, or the program without its arguments.
  if (!IsValidUtf8(parameters)) {
    return Refused(SystemMessage(ERROR_NO_UNICODE_TRANSLATION, file), StartFault::kProgram);
  }
  // The check is the start's first step; what the shell itself meets then
  // comes back in the system's words.
  const StartLookup lookup = LookUpStart(file, directory);
  if (!lookup.problem.empty()) return Refused(lookup.problem, lookup.fault);
  // No value reaches a batch program's command interpreter as a command.
  if (std::optional<char> obeyed = CharacterBatchWouldObey(parameters);
      obeyed && IsBatchProgram(Utf8FromWide(lookup.found))) {
    return Refused("a batch program is not handed the character " + CharacterName(*obeyed) +
                       ", which its command interpreter would obey",
                   StartFault::kProgram);
  }
  // The shell is handed the file found, by its full path, so that it looks
  // nowhere else (its own search takes the caller's current folder first).
  const std::wstring& wideFile = lookup.found;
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
  if (started) return {true, "", StartFault::kNone, ""};
  return Refused(SystemMessage(error, file), StartFault::kProgram);
}

bool OpensBatchProgram(const std::string& file, const std::string& directory) {
  const StartLookup lookup = LookUpStart(file, directory);
  return lookup.problem.empty() && IsBatchProgram(Utf8FromWide(lookup.found));
}

ShellResult CheckShellOpen(const std::string& file, const std::string& directory) {
  const StartLookup lookup = LookUpStart(file, directory);
  if (!lookup.problem.empty()) return Refused(lookup.problem, lookup.fault);
  return {true, "", StartFault::kNone, ""};
}
