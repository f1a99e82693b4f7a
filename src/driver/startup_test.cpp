#include "driver/startup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_error.h"
#include "base/file_system.h"
#include "base/file_system_fixture.h"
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

TEST(InstallDirectory, ToDoFilePathReplacesTheStringInPlace) {
  std::string path = "C:\\Apps\\zelkrun.exe";
  ToDoFilePath(&path);
  EXPECT_EQ(path, "C:\\Apps\\");
}

// The debug log in a folder of its own.
using OpenLogEmptiedTest = FilesTest;

TEST_F(OpenLogEmptiedTest, ShowsNothingOfTheOldContent) {
  const std::string log = Path(u8"log é.txt");
  for (const char* old : {"", "the last run\n"}) {
    SCOPED_TRACE(old);
    if (*old != '\0') Write(log, old);
    FileHandle file = OpenLogEmptied(log).value;
    ASSERT_TRUE(file != nullptr);
    EXPECT_EQ(Read(log), "");
    ASSERT_FALSE(WriteText(file.get(), "this run\n").failed());
    ASSERT_FALSE(CloseChecked(std::move(file)).failed());
    EXPECT_EQ(Read(log), "this run\n");
  }
  EXPECT_EQ(Names(), std::vector<std::string>{Utf8(u8"log é.txt")});
  FileResult<FileHandle> folder = OpenLogEmptied(dir);
  EXPECT_EQ(folder.value, nullptr);
  EXPECT_EQ(folder.error.refusal, FileRefusal::kFolder);
}

#ifndef _WIN32
// A plain file is made anew with its permissions: a reader that held the old
// one open still reads the old content. A file of two names and a symbolic
// link are emptied where they stand, so that every name and every reader
// shows the new content, and a link stays a link.
TEST_F(OpenLogEmptiedTest, MakesAPlainFileAnewAndEmptiesOthersInPlace) {
  const std::string plain = Path(u8"plain"), linked = Path(u8"linked"),
                    second = Path(u8"second name"), target = Path(u8"target"),
                    link = Path(u8"link");
  for (const std::string& path : {plain, linked, target}) Write(path, "the last run\n");
  const auto permissions = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(PathFromUtf8(plain), permissions, fs::perm_options::replace);
  fs::create_hard_link(PathFromUtf8(linked), PathFromUtf8(second));
  fs::create_symlink(PathFromUtf8(target), PathFromUtf8(link));

  struct Case {
    std::string path;
    const char* heldReaderSees;
  };
  for (const Case& c : {Case{plain, "the last run\r\n"}, Case{linked, "this run\r\n"},
                        Case{link, "this run\r\n"}}) {
    SCOPED_TRACE(c.path);
    FileHandle held = OpenFile(c.path, "r").value;
    ASSERT_TRUE(held != nullptr);
    FileHandle file = OpenLogEmptied(c.path).value;
    ASSERT_TRUE(file != nullptr);
    ASSERT_FALSE(WriteText(file.get(), "this run\n").failed());
    ASSERT_FALSE(CloseChecked(std::move(file)).failed());
    char bytes[32] = {};
    std::size_t got = std::fread(bytes, 1, sizeof bytes, held.get());
    EXPECT_EQ(std::string(bytes, got), c.heldReaderSees);
  }
  EXPECT_EQ(fs::status(PathFromUtf8(plain)).permissions(), permissions);
  EXPECT_EQ(fs::hard_link_count(PathFromUtf8(second)), 2u);
  EXPECT_TRUE(fs::is_symlink(PathFromUtf8(link)));
  for (const std::string& path : {plain, linked, second, target}) {
    EXPECT_EQ(Read(path), "this run\n") << path;
  }
}
#endif

}  // namespace
