// A stand-in for a ZELK client: records the arguments it was given and the
// directory it was started in, for the end-to-end tests to read.
//
// The record goes into the working directory as NAME.PID.record, where NAME is
// the stem of the program's own file name: one "cwd=" line, then one "arg="
// line per argument after argv[0], all in UTF-8. On Windows it also holds
// "acp=" and the ANSI code page the client ran under, and one "file=" line with
// the path of each file handle it holds beyond its standard ones (inherited
// from the program that started it); on POSIX "session=1" when the client
// leads a session of its own and one "fd=" line per open file descriptor. It is written under a
// temporary name and renamed, so a reader never sees half a record.
//
// A client whose NAME begins with "sleeper" stays up for three seconds after
// its record and then writes NAME.PID.done, so that a test can tell whether
// the launcher waited for it.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// After windows.h, like every Windows header.
#include <process.h>
#define getpid _getpid
#else
#include <dirent.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

std::string Utf8(const fs::path& path) {
  std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

void WriteProcessFacts(std::ostream& out) {
#ifndef _WIN32
  if (getsid(0) == getpid()) out << "session=1\n";
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return;
  // The listing's own descriptor is no inherited one.
  std::string own = std::to_string(dirfd(fds));
  while (dirent* entry = readdir(fds)) {
    std::string name = entry->d_name;
    if (name != "." && name != ".." && name != own) out << "fd=" << name << "\n";
  }
  closedir(fds);
#else
  out << "acp=" << GetACP() << "\n";
  // A new process holds no file handle of its own yet: each one found is
  // inherited. Handle values are multiples of 4, handed out from the lowest.
  const HANDLE standard[] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                             GetStdHandle(STD_ERROR_HANDLE)};
  for (std::uintptr_t value = 4; value < 0x4000; value += 4) {
    HANDLE handle = reinterpret_cast<HANDLE>(value);
    DWORD flags = 0;
    if (!GetHandleInformation(handle, &flags) || GetFileType(handle) != FILE_TYPE_DISK) continue;
    if (std::find(std::begin(standard), std::end(standard), handle) != std::end(standard)) continue;
    BY_HANDLE_FILE_INFORMATION info{};
    // The current directory's handle is the process's own.
    if (!GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      continue;
    }
    std::wstring path(32768, L'\0');
    DWORD length =
        GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    path.resize(length < path.size() ? length : 0);
    out << "file=" << Utf8(fs::path(path)) << "\n";
  }
#endif
}

// Writes text to name through a temporary file, so it appears whole.
bool WriteWhole(const std::string& name, const std::string& text) {
  {
    std::ofstream out(PathOf(name + ".part"), std::ios::binary);
    out << text;
  }
  std::error_code error;
  fs::rename(PathOf(name + ".part"), PathOf(name), error);
  return !error;
}

// args[0] is the program's name as it was started; all are UTF-8.
int Record(const std::vector<std::string>& args) {
  std::string stem = Utf8(PathOf(args.empty() ? "client" : args[0]).stem());
  // Windows hands argv[0] over as typed; strip a path the stem function kept.
  std::size_t slash = stem.find_last_of("\\/");
  if (slash != std::string::npos) stem = stem.substr(slash + 1);
  std::string base = stem + "." + std::to_string(getpid());

  std::ostringstream record;
  record << "cwd=" << Utf8(fs::current_path()) << "\n";
  for (std::size_t i = 1; i < args.size(); ++i) record << "arg=" << args[i] << "\n";
  WriteProcessFacts(record);
  if (!WriteWhole(base + ".record", record.str())) return 1;

  if (stem.rfind("sleeper", 0) == 0) {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    if (!WriteWhole(base + ".done", "done\n")) return 1;
  }
  return 0;
}

}  // namespace

#ifdef _WIN32
// The wide entry: the narrow argv would be in the ANSI code page.
int wmain(int argc, wchar_t* argv[]) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(Utf8(fs::path(argv[i])));
  return Record(args);
}
#else
int main(int argc, char* argv[]) {
  return Record(std::vector<std::string>(argv, argv + argc));
}
#endif
