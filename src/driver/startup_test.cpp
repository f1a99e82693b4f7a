#include "driver/startup.h"

#include <gtest/gtest.h>

namespace {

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

}  // namespace
