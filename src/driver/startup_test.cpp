#include "driver/startup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/xattr.h>
#endif

#include "base/file_error.h"
#include "base/file_roles.h"
#include "base/file_system.h"
#include "base/file_system_fixture.h"
#include "base/globals.h"
#include "base/stream_text.h"
#include "base/system_paths.h"

namespace {

namespace fs = std::filesystem;

TEST(InstallDirectory, IsTheDirectoryPartOfTheInvocationName) {
  struct Case {
    const char* argv0;
    const char* expected;
  };
  const Case cases[] = {
      {"D:\\Tools\\Launch\\zelkrun.exe", "D:\\Tools\\Launch\\"},
      {"D:\\zelkrun.exe", "D:\\"},
      {".\\zelkrun.exe", ".\\"},
      {"D:\\Tools\\\\Launch\\zelkrun.exe", "D:\\Tools\\Launch\\"},
      {"\\Tools\\zelkrun.exe", "\\Tools\\"},
      {"\\\\host\\share\\zelkrun.exe", "\\\\host\\share\\"},
      {"D:zelkrun.exe", "D:"},
      {"zelkrun", ""},
      {"zelkrun.exe", ""},
      {"Zelkrun.exe", ""},
      {"/opt/zelk/zelkrun", "/opt/zelk/"},
      {"./build/zelkrun", "./build/"},
      {"C:/Tools/zelkrun.exe", "C:/Tools/"},
      {"", ""},
      {"/zelkrun", "/"},
      {"//host/share//bin/zelkrun", "//host/share/bin/"},
      {"C:\\Tools/\\zelkrun.exe", "C:\\Tools/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InstallDirectory(c.argv0), c.expected) << "argv[0] = " << c.argv0;
  }
}

TEST(InstallDirectory, IsTheFolderOfZelkrunHomeWhenItIsSetAndNotEmpty) {
  struct Case {
    const char* argv0;
    std::optional<std::string> home;
    char separator;
    const char* expected;
  };
  const Case cases[] = {
      {"/usr/bin/zelkrun", std::nullopt, '/', "/usr/bin/"},
      {"/usr/bin/zelkrun", "", '/', "/usr/bin/"},
      {"zelkrun", "", '/', ""},
      {"/usr/bin/zelkrun", "/home/ann/zelk", '/', "/home/ann/zelk/"},
      {"zelkrun", "/home/ann/zelk/", '/', "/home/ann/zelk/"},
      {nullptr, "/srv/zelk", '/', "/srv/zelk/"},
      {"C:\\Program Files\\Zelk\\zelkrun.exe", std::nullopt, '\\', "C:\\Program Files\\Zelk\\"},
      {"C:\\Program Files\\Zelk\\zelkrun.exe", "D:\\Zelk", '\\', "D:\\Zelk\\"},
      {"zelkrun.exe", "relative", '\\', "relative\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseInstallDirectory(c.argv0, c.home, c.separator), c.expected)
        << "argv[0] = " << (c.argv0 != nullptr ? c.argv0 : "(null)")
        << ", ZELKRUN_HOME = " << c.home.value_or("(unset)");
  }
}

TEST(InstallDirectory, ToDoFilePathReplacesTheStringInPlace) {
  std::string path = "C:\\Apps\\zelkrun.exe";
  ToDoFilePath(&path);
  EXPECT_EQ(path, "C:\\Apps\\");
}

// The debug log in a folder of its own.
using OpenDefaultLogTest = FilesTest;

TEST_F(OpenDefaultLogTest, ShowsNothingOfTheOldContent) {
  const std::string log = Path(u8"log é.txt");
  for (const char* old : {"", "the last run\n"}) {
    SCOPED_TRACE(old);
    if (*old != '\0') Write(log, old);
    FileHandle file = OpenDefaultLog(log, {}).value;
    ASSERT_TRUE(file != nullptr);
    EXPECT_EQ(Read(log), "");
    ASSERT_FALSE(WriteText(file.get(), "this run\n").failed());
    ASSERT_FALSE(CloseChecked(std::move(file)).failed());
    EXPECT_EQ(Read(log), "this run\n");
  }
  EXPECT_EQ(Names(), std::vector<std::string>{Utf8(u8"log é.txt")});
  FileResult<FileHandle> folder = OpenDefaultLog(dir, {});
  EXPECT_EQ(folder.value, nullptr);
  EXPECT_EQ(folder.error.refusal, FileRefusal::kFolder);
}

// A file of another role is neither emptied nor taken, and a file the open
// made at a name another role will have is removed again.
TEST_F(OpenDefaultLogTest, RefusesAFileOfAnotherRoleAsItStands) {
  const std::string toDo = Path(u8"todo Ж.txt"), config = Path(u8"zelkconf €.txt");
  Write(toDo, "version\n");
  FileRoles roles;
  AddRole(&roles, FileRole::kToDoFile, toDo);
  AddRole(&roles, FileRole::kDefaultConfig, config);
  FileResult<FileHandle> opened = OpenDefaultLog(toDo, roles);
  EXPECT_EQ(opened.value, nullptr);
  EXPECT_EQ(opened.error.refusal, FileRefusal::kInUseAsToDoFile);
  EXPECT_EQ(Read(toDo), "version\n");
  opened = OpenDefaultLog(config, roles);
  EXPECT_EQ(opened.value, nullptr);
  EXPECT_EQ(opened.error.refusal, FileRefusal::kInUseAsDefaultConfig);
  EXPECT_EQ(Names(), std::vector<std::string>{Utf8(u8"todo Ж.txt")});
}

// A log that cannot be opened (here a folder stands at its name; another run
// may hold it past the wait) is still the file it is for, and keeps its role:
// no write of the run may take that file as a configuration.
TEST_F(OpenDefaultLogTest, ALogThatCannotBeOpenedKeepsItsFileAndItsRole) {
  ASSERT_TRUE(fs::create_directory(PathFromUtf8(Path(u8"zelklog.txt"))));
  const std::string argv0 = Path(u8"zelkrun");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  DebugLog log = StartUp(argv0.c_str(), 1, std::nullopt);
  const std::string out = testing::internal::GetCapturedStdout();
  (void)testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find(" Cannot open default debug file"), std::string::npos) << out;
  EXPECT_FALSE(log.IsOpen());
  EXPECT_FALSE(Tracing(&log));
  EXPECT_EQ(log.path(), debugFilePath);
  const FileRoles roles =
      RunFileRoles(InstallFiles(std::nullopt, log.path()), RowTable(), std::nullopt);
  EXPECT_EQ(CheckRole(roles, Path(u8"zelklog.txt"), {FileRole::kConfigFile}).refusal,
            FileRefusal::kInUseAsDebugLog);
  ResetRunValues();
}

// A run that holds the log is waited for, and the log is then this run's
// alone: the earlier run's content is gone.
TEST_F(OpenDefaultLogTest, WaitsForTheRunThatHoldsIt) {
  const std::string log = Path(u8"zelklog.txt");
  FileHandle first = OpenDefaultLog(log, {}).value;
  ASSERT_TRUE(first != nullptr);
  ASSERT_FALSE(WriteText(first.get(), "the first run\n").failed());
  const auto started = std::chrono::steady_clock::now();
  std::thread release([&first] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    UnlockForRun(first.get());
    (void)CloseChecked(std::move(first));
  });
  FileHandle second = OpenDefaultLog(log, {}).value;
  const auto waited = std::chrono::steady_clock::now() - started;
  release.join();
  ASSERT_TRUE(second != nullptr);
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  EXPECT_EQ(Read(log), "");
  ASSERT_FALSE(WriteText(second.get(), "the second run\n").failed());
  ASSERT_FALSE(CloseChecked(std::move(second)).failed());
  EXPECT_EQ(Read(log), "the second run\n");
}

// The run that held it deleted its name (a log switch): the name is opened
// anew, and the deleted file is left to its holder.
TEST_F(OpenDefaultLogTest, TakesTheNameAnewWhenTheHolderDeletedIt) {
  const std::string log = Path(u8"zelklog.txt");
  FileHandle first = OpenDefaultLog(log, {}).value;
  ASSERT_TRUE(first != nullptr);
  std::thread release([&first, &log] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(RemoveOpenFile(log, first.get()).failed());
    EXPECT_FALSE(WriteText(first.get(), "the first run\n").failed());
    EXPECT_FALSE(CloseChecked(std::move(first)).failed());
  });
  FileHandle second = OpenDefaultLog(log, {}).value;
  release.join();
  ASSERT_TRUE(second != nullptr);
  EXPECT_TRUE(NamesOpenFile(log, second.get()));
  EXPECT_EQ(Read(log), "");
  ASSERT_FALSE(CloseChecked(std::move(second)).failed());
}

#ifndef _WIN32
// Every file is emptied where it stands: its inode, mode and extended
// attributes stay, a reader that follows it sees the next run, and a second
// name and a link show the new content too.
TEST_F(OpenDefaultLogTest, EmptiesEveryFileWhereItStands) {
  const std::string plain = Path(u8"plain"), linked = Path(u8"linked"),
                    second = Path(u8"second name"), target = Path(u8"target"),
                    link = Path(u8"link");
  for (const std::string& path : {plain, linked, target}) Write(path, "the last run\n");
  ASSERT_EQ(chmod(plain.c_str(), 0640), 0);
  const bool xattrs = setxattr(plain.c_str(), "user.zelk", "kept", 4, 0) == 0;
  fs::create_hard_link(PathFromUtf8(linked), PathFromUtf8(second));
  fs::create_symlink(PathFromUtf8(target), PathFromUtf8(link));
  struct stat before {};
  ASSERT_EQ(stat(plain.c_str(), &before), 0);

  for (const std::string& path : {plain, linked, link}) {
    SCOPED_TRACE(path);
    FileHandle held = OpenFile(path, "r").value;
    ASSERT_TRUE(held != nullptr);
    char bytes[32] = {};
    ASSERT_EQ(std::fread(bytes, 1, sizeof bytes, held.get()), 14u);
    FileHandle file = OpenDefaultLog(path, {}).value;
    ASSERT_TRUE(file != nullptr);
    ASSERT_FALSE(WriteText(file.get(), "this run\n").failed());
    ASSERT_FALSE(CloseChecked(std::move(file)).failed());
    // A reader at the old end, as tail -f keeps it, starts over at 0.
    std::clearerr(held.get());
    ASSERT_EQ(std::fseek(held.get(), 0, SEEK_SET), 0);
    std::size_t got = std::fread(bytes, 1, sizeof bytes, held.get());
    EXPECT_EQ(std::string(bytes, got), "this run\r\n");
  }
  struct stat after {};
  ASSERT_EQ(stat(plain.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(fs::hard_link_count(PathFromUtf8(second)), 2u);
  EXPECT_TRUE(fs::is_symlink(PathFromUtf8(link)));
  for (const std::string& path : {plain, linked, second, target}) {
    EXPECT_EQ(Read(path), "this run\n") << path;
  }
  if (!xattrs) GTEST_SKIP() << "the test folder's file system takes no user.* attribute";
  char value[8] = {};
  EXPECT_EQ(getxattr(plain.c_str(), "user.zelk", value, sizeof value), 4);
  EXPECT_EQ(std::string(value), "kept");
}
#endif

}  // namespace
