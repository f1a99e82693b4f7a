// The Windows shell's "open" verb, through ShellExecuteExA: unlike
// ShellExecuteA it reports why a start failed through GetLastError.
//
// - SEE_MASK_NOASYNC: a console program has no message loop, so the shell
//   must finish its work (DDE conversations included) before the call returns
//   and COM is released; the started program is still not waited for.
// - SEE_MASK_FLAG_NO_UI: a failure is reported to the caller, never in a
//   message box that nobody at an unattended launcher would close.
// - The shell needs COM in a single-threaded apartment for its handlers;
//   COINIT_DISABLE_OLE1DDE keeps the obsolete OLE1 DDE window out.
#include <windows.h>

#include <string>

#include "launch/shell.h"
// After windows.h, which they build on.
#include <objbase.h>
#include <shellapi.h>

namespace {

// Values of hInstApp up to this one are error codes, not instance handles.
constexpr INT_PTR kLastShellErrorCode = 32;

std::string SystemMessage(DWORD error) {
  char* text = nullptr;
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message =
      length > 0 && text != nullptr ? std::string(text, length) : "error " + std::to_string(error);
  if (text != nullptr) LocalFree(text);
  return message;
}

// Why the shell did not start: the last error when it set one, else the
// shell's own error code in hInstApp.
std::string FailureReason(DWORD lastError, HINSTANCE instApp) {
  if (lastError != 0) return SystemMessage(lastError);
  return "shell error " + std::to_string(reinterpret_cast<INT_PTR>(instApp));
}

}  // namespace

ShellResult ShellOpen(const std::string& file, const std::string& parameters,
                      const std::string& directory) {
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = "open";
  info.lpFile = file.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.lpDirectory = directory.empty() ? nullptr : directory.c_str();
  info.nShow = SW_SHOWNORMAL;
  BOOL done = ShellExecuteExA(&info);
  DWORD lastError = done ? 0 : GetLastError();
  bool started = done && reinterpret_cast<INT_PTR>(info.hInstApp) > kLastShellErrorCode;

  if (SUCCEEDED(com)) CoUninitialize();
  if (started) return {true, ""};
  return {false, FailureReason(lastError, info.hInstApp)};
}
