// The console on POSIX: a terminal takes UTF-8 bytes as a file does.
#include "base/console_text.h"

bool ConsoleWrite(std::FILE* stream, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}
