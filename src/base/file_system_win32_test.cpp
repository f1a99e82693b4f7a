#include "base/file_system_win32.h"

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/file_system.h"
#include "base/stream_text.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Wine writes every rename through whatever the flags say; on Windows a move
// without MOVEFILE_WRITE_THROUGH may still be in the cache at a power cut,
// with no folder sync after it to hand it to the device.
TEST(RenameOverFlags, ReplaceInOneStepWrittenThroughToTheDevice) {
  const unsigned long flags = RenameOverFlags();
  EXPECT_NE(flags & MOVEFILE_WRITE_THROUGH, 0u);
  EXPECT_NE(flags & MOVEFILE_REPLACE_EXISTING, 0u);
  EXPECT_EQ(flags & MOVEFILE_COPY_ALLOWED, 0u);
  EXPECT_EQ(flags & MOVEFILE_DELAY_UNTIL_REBOOT, 0u);
}

// The discretionary access list of the file at path in its text form; empty
// when it cannot be read.
std::wstring AccessListText(const fs::path& path) {
  DWORD needed = 0;
  GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
  std::string descriptor(needed, '\0');
  if (needed == 0 || !GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION,
                                       descriptor.data(), needed, &needed)) {
    return L"";
  }
  LPWSTR text = nullptr;
  if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(
          descriptor.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    return L"";
  }
  std::wstring result(text);
  LocalFree(text);
  return result;
}

bool SetAccessList(const fs::path& path, const wchar_t* text) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(text, SDDL_REVISION_1, &descriptor,
                                                            nullptr)) {
    return false;
  }
  BOOL set = SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor);
  LocalFree(descriptor);
  return set != FALSE;
}

// A file made from another (a decoded copy) or standing in for it (a
// rebuild) gets its access list, from its creation on; its attributes come
// from the file it replaces.
TEST(CopyRights, TheNewFileHasTheAccessListOfTheOldFromItsCreationOn) {
  TempDir folder("zelkrun-rights-");
  const fs::path source = folder.path / "zelkconf.txt";
  const fs::path replaced = folder.path / "zelkconfDECOD.txt";
  std::ofstream(source) << "source";
  std::ofstream(replaced) << "older copy";
  // Only the system, the administrators and the owner; protected, so that
  // nothing of the folder's comes in.
  const wchar_t* kPrivate = L"D:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;FA;;;OW)";
  if (!SetAccessList(source, kPrivate) || AccessListText(source).empty())
    GTEST_SKIP() << "no access lists here";
  const std::wstring wanted = AccessListText(source);
  ASSERT_NE(wanted, AccessListText(replaced));
  ASSERT_TRUE(SetFileAttributesW(replaced.c_str(), FILE_ATTRIBUTE_HIDDEN));

  const fs::path temp = folder.path / "zelk-0123456789abcdef.tmp";
  FileHandle file = CreateExclusive(temp.string(), source.string()).value;
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(AccessListText(temp), wanted);
  SetAccessList(temp, L"D:P(A;;FA;;;WD)");
  EXPECT_FALSE(CopyRights(source.string(), file.get(), replaced.string()).failed());
  CopyAttributes(replaced.string(), file.get());
  file.reset();
  EXPECT_EQ(AccessListText(temp), wanted);
  EXPECT_NE(GetFileAttributesW(temp.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  SetFileAttributesW(replaced.c_str(), FILE_ATTRIBUTE_NORMAL);
  SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
