// The Windows executable as Explorer and the loader see it: its version
// resource read back with the system's own calls, and its manifest.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// The empty wide literal joins the macro's literal and makes the whole name wide. This works only
// while the macro expands to a string literal.
const std::wstring kExe = L"" ZELKRUN_EXE_NAME;

// Looks in the string block 040904B0 alone, so the resource must keep its strings under that key.
// A missing or empty string gives "(none)", which fails the comparison readably and keeps length -
// 1 from wrapping around. The result is a copy and does not depend on info.
std::wstring StringValue(const std::vector<char>& info, const std::wstring& name) {
  std::wstring key = L"\\StringFileInfo\\040904B0\\" + name;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), key.c_str(), &value, &length) || length == 0) return L"(none)";
  // The length counts the terminating null.
  return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

TEST(VersionResource, GivesTheVersionAndTheNamesOfTheProduct) {
  DWORD ignored = 0;
  DWORD size = GetFileVersionInfoSizeW(kExe.c_str(), &ignored);
  ASSERT_GT(size, 0u) << "no version resource, error " << GetLastError();
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(kExe.c_str(), 0, size, info.data()));

  // VerQueryValueW returns a pointer into info, so the buffer must outlive every use of fixed.
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedLength = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedLength));
  // MAKELONG takes the low word first: minor 1, then major 2, giving 0x00020001.
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(1, 2));  // 2.1
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);              // .0.0
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(1, 2));
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  // The strings are stored apart from the fixed numbers above, so a version change has to reach
  // both.
  const std::pair<std::wstring, std::wstring> expected[] = {
      {L"FileVersion", L"2.1.0.0"},
      {L"ProductVersion", L"2.1.0.0"},
      {L"ProductName", L"zelkrun"},
      {L"FileDescription", L"Launcher for the ZELK client applications"},
      {L"OriginalFilename", L"zelkrun.exe"},
      {L"CompanyName", L"The ZELK client team"},
      {L"LegalCopyright", L"Copyright 2026 The ZELK client team"},
  };
  for (const auto& [name, value] : expected) {
    EXPECT_EQ(StringValue(info, name), value) << std::string(name.begin(), name.end());
  }
}

TEST(VersionResource, ManifestRunsAsInvokerWithLongPathsOnWindows10And11) {
  // Loading as a data file maps the executable for its resources without running its code.
  HMODULE module = LoadLibraryExW(kExe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr) << GetLastError();
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(resource, nullptr) << "no manifest of id 1 in the resources";
  HGLOBAL loaded = LoadResource(module, resource);
  ASSERT_NE(loaded, nullptr);
  // The resource has no terminating null to rely on, so its size is passed along. The text must be
  // copied before FreeLibrary, which ends the mapping that LockResource points into.
  std::string manifest(static_cast<const char*>(LockResource(loaded)),
                       SizeofResource(module, resource));
  FreeLibrary(module);
  // The parts are matched as exact text, so even a changed attribute order or spacing in the
  // manifest fails the test.
  for (const char* part : {
           "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
           "<ws2:longPathAware>true</ws2:longPathAware>",
           // Windows 10 and 11: one identifier for both.
           "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",
       }) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part << " not in\n" << manifest;
  }
}

}  // namespace
