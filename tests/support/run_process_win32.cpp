#include <windows.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "quoted_argument.h"
#include "run_process.h"
#include "test_files.h"

namespace {

// The runtime takes the program token up to the first blank, or between
// quotes, with no escapes: argv[0] arrives exactly as written here.
std::string ProgramToken(const std::string& argv0) {
  // An empty argv[0] becomes a pair of quotes; left bare, it would let the parser take the next
  // argument's place for the program token.
  if (!argv0.empty() && argv0.find_first_of(" \t") == std::string::npos) return argv0;
  std::string quoted = "\"";
  quoted += argv0;
  quoted += '"';
  return quoted;
}

// The arguments {"a b", "", "c"} give the line "a b" "" c.
std::string CommandLine(const std::vector<std::string>& args) {
  std::string line = args.empty() ? std::string() : ProgramToken(args[0]);
  for (std::size_t i = 1; i < args.size(); ++i) {
    line += ' ';
    line += QuotedArgument(args[i]);
  }
  return line;
}

// An inheritable handle, closed when it goes out of scope.
struct InheritedHandle {
  HANDLE handle = INVALID_HANDLE_VALUE;
  InheritedHandle(const std::filesystem::path& path, DWORD access, DWORD creation) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A throwing constructor means the destructor does not run, so CloseHandle never sees the
    // invalid handle.
    if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + U8String(path));
  }
  ~InheritedHandle() { CloseHandle(handle); }
  InheritedHandle(const InheritedHandle&) = delete;
  InheritedHandle& operator=(const InheritedHandle&) = delete;
};

// PATH with a folder put in front for as long as it is in scope; the child
// takes this process's environment at its start.
struct PathInFront {
  std::wstring saved;
  bool active = false;
  bool hadPath = false;
  explicit PathInFront(const std::filesystem::path& front) {
    if (front.empty()) return;
    // Without a buffer the call returns the size including the closing null, and the second call
    // returns the length without it, so the second resize drops the null.
    DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    hadPath = size > 0;
    if (hadPath) {
      saved.resize(size);
      saved.resize(GetEnvironmentVariableW(L"PATH", saved.data(), size));
    }
    std::wstring path = front.wstring() + (hadPath ? L";" + saved : L"");
    active = SetEnvironmentVariableW(L"PATH", path.c_str()) != 0;
  }
  ~PathInFront() {
    // A null value deletes the variable, which brings back the state of a process that had no
    // PATH.
    if (active) SetEnvironmentVariableW(L"PATH", hadPath ? saved.c_str() : nullptr);
  }
  PathInFront(const PathInFront&) = delete;
  PathInFront& operator=(const PathInFront&) = delete;
};

// A variable set to a value, or removed, for as long as it is in scope.
struct VariableForChild {
  std::wstring name;
  std::optional<std::wstring> saved;
  VariableForChild(const std::string& variable, const std::optional<std::string>& value)
      : name(U8Path(variable).native()) {
    DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size > 0) {
      std::wstring old(size, L'\0');
      old.resize(GetEnvironmentVariableW(name.c_str(), old.data(), size));
      saved = old;
    }
    SetEnvironmentVariableW(name.c_str(),
                            value.has_value() ? U8Path(*value).native().c_str() : nullptr);
  }
  ~VariableForChild() {
    SetEnvironmentVariableW(name.c_str(), saved.has_value() ? saved->c_str() : nullptr);
  }
  VariableForChild(const VariableForChild&) = delete;
  VariableForChild& operator=(const VariableForChild&) = delete;
};

}  // namespace

ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& directory,
                         const std::filesystem::path& captureDir, std::uint64_t,
                         const std::filesystem::path& pathFront,
                         std::chrono::milliseconds timeLimit, const std::filesystem::path& outputTo,
                         const EnvironmentChanges& environment) {
  std::filesystem::path outPath = outputTo.empty() ? captureDir / "stdout.bin" : outputTo;
  std::filesystem::path errPath = captureDir / "stderr.bin";
  PROCESS_INFORMATION process{};
  {
    InheritedHandle input(L"NUL", GENERIC_READ, OPEN_EXISTING);
    InheritedHandle output(outPath, GENERIC_WRITE, CREATE_ALWAYS);
    InheritedHandle error(errPath, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.handle;
    startup.hStdOutput = output.handle;
    startup.hStdError = error.handle;
    PathInFront path(pathFront);
    std::vector<std::unique_ptr<VariableForChild>> variables;
    for (const auto& [name, value] : environment) {
      variables.push_back(std::make_unique<VariableForChild>(name, value));
    }
    // The wide call, so that every name reaches the program as given.
    std::wstring commandLine = U8Path(CommandLine(args)).native();
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        directory.c_str(), &startup, &process)) {
      throw std::runtime_error("cannot start " + U8String(program) + ": error " +
                               std::to_string(GetLastError()));
    }
  }
  DWORD wait = timeLimit.count() > 0 ? static_cast<DWORD>(timeLimit.count()) : INFINITE;
  bool timedOut = WaitForSingleObject(process.hProcess, wait) == WAIT_TIMEOUT;
  if (timedOut) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  ProcessResult result;
  result.exitStatus = timedOut ? kTimedOut : static_cast<int>(code);
  if (outputTo.empty()) result.out = ReadBytes(outPath);
  result.err = ReadBytes(errPath);
  return result;
}
