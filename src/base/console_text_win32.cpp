// The console on Windows: WriteConsoleW for a console, the stream's bytes for
// a file or a pipe.
#include <io.h>
#include <windows.h>

#include <string>

#include "base/console_chunk.h"
#include "base/console_text.h"
#include "base/system_paths.h"

namespace {

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// text with every LF as CR LF, as the stream's text mode writes it.
std::wstring WithConsoleLineEnds(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    if (c == L'\n') out.push_back(L'\r');
    out.push_back(c);
  }
  return out;
}

bool WriteWide(HANDLE console, std::wstring_view text) {
  while (!text.empty()) {
    const std::size_t count = ConsoleChunkLength(text);
    DWORD written = 0;
    if (!WriteConsoleW(console, text.data(), static_cast<DWORD>(count), &written, nullptr) ||
        written == 0) {
      return false;
    }
    text.remove_prefix(written);
  }
  return true;
}

}  // namespace

bool ConsoleWrite(std::FILE* stream, std::string_view text) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  std::wstring wide = WideFromUtf8(text);
  // Text that is not UTF-8 (bytes of a file shown as they are) has no
  // UTF-16 form; it goes out as bytes, as it would to a file.
  if (!IsConsole(handle) || (wide.empty() && !text.empty())) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  }
  // What the stream still holds goes first, in its order.
  if (std::fflush(stream) != 0) return false;
  return WriteWide(handle, WithConsoleLineEnds(wide));
}
