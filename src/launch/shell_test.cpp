#include "launch/shell.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "client_records.h"
#include "temp_dir.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

using Args = std::vector<std::string>;

// A copy of the test client under a name of its own in dir, so that records
// left elsewhere by other runs cannot be taken for its own.
struct Client {
  explicit Client(const fs::path& dir)
      : name("client-" + dir.filename().string()),
        path((dir / (name + fs::path(ZELK_CLIENT_EXE_NAME).extension().string())).string()) {
    fs::copy_file(fs::current_path() / ZELK_CLIENT_EXE_NAME, path);
  }
  std::string name;
  std::string path;
};

// A working directory that cannot be entered is a failed start, reported at
// once, and the program is started nowhere else instead. It cannot be
// reached through zelkrun with its log on, whose log shares the directory.
TEST(ShellOpen, StartsOnlyInADirectoryThatCanBeEntered) {
  TempDir dir("zelkrun-shell-");
  Client client(dir.path);
  const fs::path file = dir.path / "a file";
  WriteBytes(file, "");
  struct Case {
    const char* what;
    fs::path directory;
    bool started;
  };
  const Case cases[] = {
      {"missing folder", dir.path / "no-such-folder", false},
      {"a file for a folder", file, false},
      {"the folder", dir.path, true},
  };
  for (const Case& c : cases) {
    ShellResult result = ShellOpen(client.path, "a \"b c\"", c.directory.string());
    EXPECT_EQ(result.started, c.started) << c.what << ": " << result.reason;
    EXPECT_EQ(result.reason.empty(), c.started) << c.what << ": " << result.reason;
    EXPECT_EQ(result.reason.find("%1"), std::string::npos) << c.what << ": " << result.reason;
  }
  std::vector<ClientRecord> records =
      AwaitClientRecords(client.name, 1, dir.path, std::chrono::seconds(20));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].args, (Args{"a", "b c"}));
  EXPECT_TRUE(fs::equivalent(records[0].cwd, dir.path)) << records[0].cwd;
  // Enough time for a wrong start to leave its record where the launcher is.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(ClientRecords(client.name, dir.path).size(), 1u);
  EXPECT_TRUE(ClientRecords(client.name, fs::current_path()).empty());
}

// The reason is the system's text, with the file it names filled in.
TEST(ShellOpen, FileThatIsNoProgramComesBackWithTheSystemsReason) {
  TempDir dir("zelkrun-shell-");
  const fs::path file =
      dir.path / ("noprogram" + fs::path(ZELK_CLIENT_EXE_NAME).extension().string());
  WriteBytes(file, "no program\n");
  fs::permissions(file, fs::perms::owner_exec, fs::perm_options::add);
  ShellResult result = ShellOpen(file.string(), "", dir.path.string());
  EXPECT_FALSE(result.started);
  EXPECT_FALSE(result.reason.empty());
  EXPECT_EQ(result.reason.find("%1"), std::string::npos) << result.reason;
}

// Bytes that are not UTF-8 name no program on Windows, where names are
// UTF-16; nothing else may be started in their place.
TEST(ShellOpen, NameThatIsNotUtf8StartsNothing) {
  TempDir dir("zelkrun-shell-");
  ShellResult result = ShellOpen("\xff\xfe", "a", dir.path.string());
  EXPECT_FALSE(result.started);
  EXPECT_FALSE(result.reason.empty());
}

// The check without a start looks where the start looks: a bare name in the
// directory first, a relative path from the directory; and it refuses what
// the start would refuse, saying which file the reason is about.
TEST(CheckShellOpen, FindsWhatTheStartWouldFindAndNothingElse) {
  TempDir dir("zelkrun-shell-");
  Client client(dir.path);
  const bool posix = fs::path::preferred_separator == '/';
  const fs::path plain = dir.path / ("plain" + fs::path(ZELK_CLIENT_EXE_NAME).extension().string());
  WriteBytes(plain, "");
  const std::string folder = dir.path.string();
  // Windows has no execute permission to lack.
  const StartFault onPosix = posix ? StartFault::kProgram : StartFault::kNone;
  struct Case {
    const char* what;
    std::string file;
    std::string directory;
    StartFault fault;
  };
  const Case cases[] = {
      {"full path", client.path, folder, StartFault::kNone},
      {"bare name in the directory", client.name, folder, StartFault::kNone},
      {"relative path from the directory", "./" + client.name, folder, StartFault::kNone},
      {"bare name found nowhere", "zelk-no-such-program", folder, StartFault::kProgram},
      {"missing directory", client.path, (dir.path / "no-such-folder").string(),
       StartFault::kDirectory},
      {"a file for the directory", client.path, plain.string(), StartFault::kDirectory},
      {"a folder for the program", folder, folder, StartFault::kProgram},
      {"empty name", "", folder, StartFault::kProgram},
      {"file that may not be executed", plain.string(), folder, onPosix},
  };
  for (const Case& c : cases) {
    ShellResult result = CheckShellOpen(c.file, c.directory);
    EXPECT_EQ(result.started, c.fault == StartFault::kNone) << c.what << ": " << result.reason;
    EXPECT_EQ(result.fault, c.fault) << c.what << ": " << result.reason;
    EXPECT_EQ(result.reason.empty(), result.started) << c.what << ": " << result.reason;
    EXPECT_EQ(result.reason.find("%1"), std::string::npos) << c.what << ": " << result.reason;
  }
  EXPECT_TRUE(ClientRecords(client.name, dir.path).empty());
}

// On POSIX the check reads what execve reads: an executable file that is no
// program of the machine, or a script whose "#!" interpreter cannot be run,
// is refused as the start is, the interpreter named; a script whose
// interpreter runs, through as many scripts as the kernel follows, is not.
TEST(CheckShellOpen, RefusesWhatExecveRefusesFromTheFilesFirstBytes) {
  if (fs::path::preferred_separator != '/') GTEST_SKIP() << "execve is a POSIX matter";
  TempDir dir("zelkrun-shell-");
  Client client(dir.path);
  const std::string folder = dir.path.string();
  auto script = [&dir](const std::string& name, const std::string& text) {
    WriteBytes(dir.path / name, text);
    fs::permissions(dir.path / name, fs::perms::owner_exec, fs::perm_options::add);
    return name;
  };
  script("text", "not a script\n");
  struct Case {
    std::string file;
    int error;  // 0: it would be started
    StartFault fault;
    std::string faultPath;
  };
  const Case cases[] = {
      {script("good", "#!" + client.path + "\n"), 0, StartFault::kNone, ""},
      {script("nested", "#!./good -x\n"), 0, StartFault::kNone, ""},
      {script("noshebang", "echo hi\n"), ENOEXEC, StartFault::kProgram, ""},
      {script("empty", ""), ENOEXEC, StartFault::kProgram, ""},
      {script("damaged", "\x7f" "ELF\x02\x01\x01garbage"), ENOEXEC, StartFault::kProgram, ""},
      {script("missing", "#!/no/such/interpreter\n"), ENOENT, StartFault::kInterpreter,
       "/no/such/interpreter"},
      {script("crlf", "#!" + client.path + "\r\n"), ENOENT, StartFault::kInterpreter,
       client.path + "\r"},
      {script("folder", "#!/\n"), EACCES, StartFault::kInterpreter, "/"},
      {script("textual", "#!./text\n"), ENOEXEC, StartFault::kInterpreter, "./text"},
      {script("chained", "#!./crlf\n"), ENOENT, StartFault::kInterpreter, client.path + "\r"},
      {script("loop", "#!./loop\n"), ELOOP, StartFault::kInterpreter, "./loop"},
  };
  for (const Case& c : cases) {
    ShellResult result = CheckShellOpen(c.file, folder);
    EXPECT_EQ(result.started, c.error == 0) << c.file << ": " << result.reason;
    EXPECT_EQ(result.fault, c.fault) << c.file << ": " << result.reason;
    EXPECT_EQ(result.faultPath, c.faultPath) << c.file;
    if (c.error != 0) {
      EXPECT_TRUE(result.reason.starts_with(std::strerror(c.error))) << c.file << ": " << result.reason;
      // The start itself gives the same answer as its check.
      ShellResult started = ShellOpen(c.file, "", folder);
      EXPECT_EQ(started.reason, result.reason) << c.file;
      EXPECT_EQ(started.fault, result.fault) << c.file;
    }
  }
  EXPECT_TRUE(ClientRecords(client.name, dir.path).empty());
}

}  // namespace
