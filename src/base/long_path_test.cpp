#include "base/long_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Narrow(const std::wstring& text) {
  return std::string(text.begin(), text.end());
}

TEST(ExtendedLengthPath, GivesEveryFullPathItsLongFormOnce) {
  const std::wstring deep = L"C:\\" + std::wstring(300, L'd') + L"\\zelkconf.txt";
  struct Case {
    std::wstring fullPath;
    std::wstring expected;
    bool alreadyLong;
  };
  const Case cases[] = {
      {L"C:\\zelk\\zelkconf.txt", L"\\\\?\\C:\\zelk\\zelkconf.txt", false},
      {L"c:\\", L"\\\\?\\c:\\", false},
      {deep, L"\\\\?\\" + deep, false},
      // A share: the two slashes become "UNC".
      {L"\\\\server\\share\\zelk\\zelklog.txt", L"\\\\?\\UNC\\server\\share\\zelk\\zelklog.txt",
       false},
      // Already long, a device, the system's own form: kept.
      {L"\\\\?\\C:\\zelk\\a.txt", L"\\\\?\\C:\\zelk\\a.txt", true},
      {L"\\\\?\\UNC\\server\\share\\a", L"\\\\?\\UNC\\server\\share\\a", true},
      {L"\\\\.\\NUL", L"\\\\.\\NUL", true},
      {L"\\\\.\\pipe\\zelk", L"\\\\.\\pipe\\zelk", true},
      {L"\\??\\C:\\a", L"\\??\\C:\\a", true},
      // No full path: nothing to give a long form.
      {L"", L"", false},
      {L"zelkconf.txt", L"zelkconf.txt", false},
      {L"C:zelkconf.txt", L"C:zelkconf.txt", false},
      {L"\\zelk\\a.txt", L"\\zelk\\a.txt", false},
      {L"\\\\", L"\\\\", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Narrow(ExtendedLengthPath(c.fullPath)), Narrow(c.expected)) << Narrow(c.fullPath);
    EXPECT_EQ(IsExtendedLengthPath(c.fullPath), c.alreadyLong) << Narrow(c.fullPath);
    // Once in the long form, it stays as it is.
    EXPECT_EQ(Narrow(ExtendedLengthPath(c.expected)), Narrow(c.expected)) << Narrow(c.fullPath);
  }
}

}  // namespace
