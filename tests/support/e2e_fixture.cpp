#include "e2e_fixture.h"

#include <sstream>
#include <thread>

#include "tables/scramble.h"

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace {

// ctest runs the tests from the folder that holds the built executables.
fs::path BuiltExecutable(const char* name) {
  return fs::absolute(fs::current_path() / name);
}

ClientRecord ParseRecord(const std::string& text) {
  ClientRecord record;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("cwd=", 0) == 0) record.cwd = line.substr(4);
    if (line.rfind("arg=", 0) == 0) record.args.push_back(line.substr(4));
    if (line == "session=1") record.ownSession = true;
    if (line.rfind("fd=", 0) == 0) record.fds.push_back(std::stoi(line.substr(3)));
    if (line.rfind("acp=", 0) == 0) record.acp = std::stoi(line.substr(4));
  }
  return record;
}

}  // namespace

std::string ExeSuffix() {
#ifdef _WIN32
  return ".exe";
#else
  return "";
#endif
}

int PlatformStatus(int status) {
#ifdef _WIN32
  return status;
#else
  return status & 0xFF;
#endif
}

std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

std::string ScrambledConfig(const std::vector<std::string>& plainLines) {
  std::string bytes;
  for (std::string line : plainLines) {
    ScrambleLine(&line);
    bytes += line + "\r\n";
  }
  return bytes;
}

std::string LogHead(const std::string& debugPath) {
  return Crlf(
      "\n ------------------------------------------------------------------------\n"
      " Zelkrun. Version 2.1\n"
      " Zelkrun is a program designed to launch the ZELK clients/applications.\n"
      " Released December 2026, maintained by the ZELK client team.\n"
      " ------------------------------------------------------------------------\n\n"
      " Inside main.\n"
      "\n Using debug file = '" +
      debugPath + "'.\n\n");
}

std::string LinesToLogSwitch() {
  return Crlf(
      " Inside Open2DoFile.\n"
      " Outside Open2DoFile.\n"
      "\n I'm going to create ToDoTable.\n\n"
      " Inside CreateTable.\n"
      " Inside NumOfLines.\n"
      " Outside NumOfLines.\n"
      " Outside CreateTable.\n"
      " Inside NewLogFile.\n");
}

std::string ToDoReadLines() {
  return LinesToLogSwitch() + Crlf(" Outside NewLogFile.\n");
}

std::string EndLines() {
  return Crlf(
      " Inside FreeTableMemory.\n"
      " Outside FreeTableMemory.\n"
      "\n The memory allocated in toDoTable is now free.\n\n"
      " Inside FreeTableMemory.\n"
      " Outside FreeTableMemory.\n"
      "\n The memory allocated in configTable is now free.\n\n"
      " Outside main.\n");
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

std::string LogFrom(const std::string& log, const std::string& line) {
  std::size_t at = log.find(Crlf(line));
  if (at == std::string::npos) {
    ADD_FAILURE() << "no line '" << line << "' in the log:\n" << log;
    return "";
  }
  return log.substr(at);
}

std::string ConsoleText(const std::string& text) {
#ifdef _WIN32
  return Crlf(text);
#else
  return text;
#endif
}

void ZelkrunTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  root = fs::temp_directory_path() / ("zelkrun-e2e-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(root);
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

std::string ZelkrunTest::InstallPrefix() const {
  return install.string() + static_cast<char>(fs::path::preferred_separator);
}

ProcessResult ZelkrunTest::Run(const std::vector<std::string>& args) {
  return RunAs(ZelkrunPath().string(), args, work);
}

ProcessResult ZelkrunTest::RunAs(const std::string& argv0, const std::vector<std::string>& args,
                                 const fs::path& directory) {
  std::vector<std::string> argv{argv0};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(ZelkrunPath(), argv, directory, root, fileSizeLimit);
}

std::string ZelkrunTest::WriteToDo(const std::string& text, const std::string& name) {
  fs::path path = work / name;
  WriteBytes(path, text);
  return path.string();
}

void ZelkrunTest::WriteConfig(const std::vector<std::string>& plainLines, fs::path path) {
  if (path.empty()) path = install / "zelkconf.txt";
  WriteBytes(path, ScrambledConfig(plainLines));
}

std::string ZelkrunTest::InstallClient(const std::string& name, fs::path dir) {
  if (dir.empty()) dir = install;
  fs::path target = dir / (name + ExeSuffix());
  fs::copy_file(BuiltExecutable(ZELK_CLIENT_EXE_NAME), target,
                fs::copy_options::overwrite_existing);
  return target.string();
}

std::vector<ClientRecord> ZelkrunTest::Records(const std::string& name, fs::path dir) const {
  if (dir.empty()) dir = install;
  std::vector<ClientRecord> records;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string file = U8String(entry.path().filename());
    if (file.rfind(name + ".", 0) == 0 && entry.path().extension() == ".record") {
      records.push_back(ParseRecord(ReadBytes(entry.path())));
    }
  }
  return records;
}

std::vector<ClientRecord> ZelkrunTest::WaitForRecords(const std::string& name, std::size_t count,
                                                      fs::path dir, std::chrono::seconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  std::vector<ClientRecord> records = Records(name, dir);
  while (records.size() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    records = Records(name, dir);
  }
  EXPECT_EQ(records.size(), count)
      << "records of client " << name << " in " << (dir.empty() ? install : dir);
  return records;
}
