#include "e2e_fixture.h"

#include <cstdlib>
#include <stdexcept>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

#include "temp_dir.h"

namespace {

// ctest runs the tests from the folder that holds the built executables.
fs::path BuiltExecutable(const char* name) {
  return fs::absolute(fs::current_path() / name);
}

// What the program stores for a line: every byte moved by one offset. The
// tests learn the offset from the program itself, once per test process: it
// rebuilds its configuration from a known configure block, and the stored
// bytes tell.
unsigned char LearnStoredOffset() {
  const std::string probe = "Definition,probe";
  TempDir dir("zelkrun-e2e-offset-");
  const fs::path program = dir.path / ("zelkrun" + ExeSuffix());
  fs::copy_file(BuiltExecutable(ZELKRUN_EXE_NAME), program);
  const fs::path todo = dir.path / "todo.txt";
  WriteBytes(todo, "configure\n" + probe + "\nENDconfigure\n");
  ProcessResult result = RunProcess(program, {program.string(), todo.string()}, dir.path, dir.path);
  const std::string stored = ReadBytes(dir.path / "zelkconf.txt");
  // The probe has 16 characters, so the file must hold exactly 18 bytes: one line and its
  // unshifted CRLF.
  if (result.exitStatus != 0 || stored.size() != probe.size() + 2 ||
      stored.compare(probe.size(), 2, "\r\n") != 0) {
    throw std::runtime_error("zelkrun did not store the probe line: '" + stored + "'");
  }
  // The difference is kept modulo 256. If 'D' (68) were stored as 65, the offset would be 253, and
  // adding 253 to 68 wraps to 65 again.
  const auto offset = static_cast<unsigned char>(stored[0] - probe[0]);
  for (std::size_t i = 0; i < probe.size(); ++i) {
    if (static_cast<unsigned char>(stored[i] - probe[i]) != offset) {
      throw std::runtime_error("zelkrun stored the probe line with no one offset: '" + stored +
                               "'");
    }
  }
  return offset;
}

unsigned char StoredOffset() {
  // The static is set on the first call only. If learning throws, it stays unset and the next call
  // tries again.
  static const unsigned char offset = LearnStoredOffset();
  return offset;
}

}  // namespace

std::string ExeSuffix() {
#ifdef _WIN32
  return ".exe";
#else
  return "";
#endif
}

// POSIX hands a parent only the low eight bits of an exit status, so -1 is seen as 255; Windows
// keeps the whole number.
int PlatformStatus(int status) {
#ifdef _WIN32
  return status;
#else
  return status & 0xFF;
#endif
}

// Expects bare line feeds. Text that already went through here would end its lines in two carriage
// returns.
std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

// Shifts single bytes, so a UTF-8 character moves byte by byte, and sums above 255 wrap around.
// The line ends stay unshifted.
std::string ScrambledConfig(const std::vector<std::string>& plainLines) {
  std::string bytes;
  const unsigned char offset = StoredOffset();
  for (const std::string& line : plainLines) {
    for (char c : line) bytes.push_back(static_cast<char>(static_cast<unsigned char>(c) + offset));
    bytes += "\r\n";
  }
  return bytes;
}

std::string BannerText() {
  return "\n ------------------------------------------------------------------------\n"
         " Zelkrun. Version 2.1\n"
         " Zelkrun is a program designed to launch the ZELK clients/applications.\n"
         " Released December 2026, maintained by the ZELK client team.\n"
         " ------------------------------------------------------------------------\n\n"
         " Inside main.\n";
}

std::string ToDoTableText() {
  return " Inside Open2DoFile.\n"
         " Outside Open2DoFile.\n"
         "\n I'm going to create ToDoTable.\n\n"
         " Inside CreateTable.\n"
         " Inside NumOfLines.\n"
         " Outside NumOfLines.\n"
         " Outside CreateTable.\n";
}

// Both tables are reported as freed even in runs that never read a configuration, so this ending
// fits those runs too.
std::string EndText() {
  return " Inside FreeTableMemory.\n"
         " Outside FreeTableMemory.\n"
         "\n The memory allocated in toDoTable is now free.\n\n"
         " Inside FreeTableMemory.\n"
         " Outside FreeTableMemory.\n"
         "\n The memory allocated in configTable is now free.\n\n"
         " Outside main.\n";
}

std::string LogHead(const std::string& debugPath) {
  return Crlf(BannerText() + "\n Using debug file = '" + debugPath + "'.\n\n");
}

std::string LinesToLogSwitch() {
  return Crlf(ToDoTableText() + " Inside NewLogFile.\n");
}

std::string ToDoReadLines() {
  return LinesToLogSwitch() + Crlf(" Outside NewLogFile.\n");
}

std::string SwitchLines(const std::string& debugPath) {
  std::string command = "del " + debugPath;
  return Crlf(" I am going to delete the DEBUGFILE\n") + Crlf(" command = '" + command + "'\n") +
         Crlf(
             " DEBUGFILE deleted\n"
             " Outside NewLogFile.\n");
}

std::string FailedSwitchLines(const std::string& target, const std::string& reason) {
  return LinesToLogSwitch() + Crlf(" Cannot move the debug log to '" + target + "': " + reason +
                                   ". It stays here.\n Outside NewLogFile.\n");
}

std::string VersionLines() {
  return Crlf(
      "\n We want to see the Version of the Zelkrun application:\n Zelkrun. Version 2.1\n\n");
}

std::string UsageText(const std::string& programName) {
  return "Usage: " + programName +
         " [--dry-run] [--verbose] [--] TODO-FILE\n   or: " + programName +
         " --show-config [CONFIG-FILE]\n   or: " + programName +
         " --check-config [CONFIG-FILE]\n"
         "Starts the applications that the to-do file TODO-FILE asks for.\n"
         "'zelkrun --help' shows how to use it.\n";
}

std::string EndLines() {
  return Crlf(EndText());
}

std::string ConfigReadLines(const std::string& path) {
  return Crlf(
      " Inside OpenConfigFile.\n"
      "\n Using config file path: '" +
      path +
      "'.\n\n"
      " Outside OpenConfigFile.\n"
      " Inside CreateTable.\n"
      " Inside NumOfLines.\n"
      " Outside NumOfLines.\n"
      " Outside CreateTable.\n");
}

// Returns the log from the first match to its end. A missing line is recorded as a failure without
// stopping the test, and the caller goes on with an empty string.
std::string LogFrom(const std::string& log, const std::string& line) {
  std::size_t at = log.find(Crlf(line));
  if (at == std::string::npos) {
    ADD_FAILURE() << "no line '" << line << "' in the log:\n" << log;
    return "";
  }
  return log.substr(at);
}

// Console text has CRLF line ends on Windows only, unlike the log, which has them on every
// platform.
std::string ConsoleText(const std::string& text) {
#ifdef _WIN32
  return Crlf(text);
#else
  return text;
#endif
}

namespace {

// A ZELKRUN_HOME of the tests' own would move every run's files out of the
// install folders the tests look in; the runs that want one get it.
void RemoveZelkrunHome() {
#ifdef _WIN32
  SetEnvironmentVariableW(L"ZELKRUN_HOME", nullptr);
#else
  unsetenv("ZELKRUN_HOME");
#endif
}

}  // namespace

void ZelkrunTest::SetUp() {
  RemoveZelkrunHome();
  root = MakeTempDir("zelkrun-e2e-");
  install = root / "install";
  work = root / "work";
  fs::create_directories(install);
  fs::create_directories(work);
  fs::copy_file(BuiltExecutable(ZELKRUN_EXE_NAME), ZelkrunPath());
}

void ZelkrunTest::TearDown() {
  // A started client may still be ending after its record is written, and
  // Windows keeps the file of a running program: give the folder a moment.
  for (int attempt = 0; attempt < 100 && !HasFailure(); ++attempt) {
    std::error_code error;
    fs::remove_all(root, error);
    if (!error) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

fs::path ZelkrunTest::ZelkrunPath() const {
  return install / ("zelkrun" + ExeSuffix());
}

// The trailing separator is part of the value because the expected texts append file names
// directly to it.
std::string ZelkrunTest::InstallPrefix() const {
  return install.string() + static_cast<char>(fs::path::preferred_separator);
}

std::string ZelkrunTest::NoLogLines() const {
  return " Cannot open default debug file '" + DebugPath() + "' for writting.\n argv[0] = '" +
         ZelkrunPath().string() + "'.\n ZELKPATH = '" + InstallPrefix() +
         "'.\n DEBUGFILE = 'zelklog.txt'.\n";
}

ProcessResult ZelkrunTest::Run(const std::vector<std::string>& args) {
  return RunAs(ZelkrunPath().string(), args, work);
}

ProcessResult ZelkrunTest::RunAs(const std::string& argv0, const std::vector<std::string>& args,
                                 const fs::path& directory) {
  std::vector<std::string> argv{argv0};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(ZelkrunPath(), argv, directory, root, fileSizeLimit, pathFront, timeLimit,
                    outputTo, {{"ZELKRUN_HOME", zelkrunHome}});
}

// The text is written as given, with no conversion of line ends, and the returned path is ready to
// be an argument of Run.
std::string ZelkrunTest::WriteToDo(const std::string& text, const std::string& name) {
  fs::path path = work / name;
  WriteBytes(path, text);
  return path.string();
}

void ZelkrunTest::WriteConfig(const std::vector<std::string>& plainLines, fs::path path) {
  if (path.empty()) path = install / "zelkconf.txt";
  WriteBytes(path, ScrambledConfig(plainLines));
}

// The given name also becomes the key for Records and WaitForRecords. Installing the same name
// twice replaces the file.
std::string ZelkrunTest::InstallClient(const std::string& name, fs::path dir) {
  if (dir.empty()) dir = install;
  fs::path target = dir / (name + ExeSuffix());
  fs::copy_file(BuiltExecutable(ZELK_CLIENT_EXE_NAME), target,
                fs::copy_options::overwrite_existing);
  return target.string();
}

// Looks once without waiting, so an empty result says only that nothing has been recorded so far.
std::vector<ClientRecord> ZelkrunTest::Records(const std::string& name, fs::path dir) const {
  return ClientRecords(name, dir.empty() ? install : dir);
}

std::vector<ClientRecord> ZelkrunTest::WaitForRecords(const std::string& name, std::size_t count,
                                                      fs::path dir, std::chrono::seconds timeout) {
  if (dir.empty()) dir = install;
  std::vector<ClientRecord> records = AwaitClientRecords(name, count, dir, timeout);
  // A wrong count is reported here without stopping the test, so callers must check the size
  // before they index the result.
  EXPECT_EQ(records.size(), count) << "records of client " << name << " in " << dir;
  return records;
}
