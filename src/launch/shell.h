// The platform's way to open an application, as the Windows shell's "open"
// verb does. One implementation per platform: shell_posix.cpp, shell_win32.cpp.
#pragma once

#include <string>

struct ShellResult {
  bool started = false;
  std::string reason;  // why it did not start, as the platform words it; empty when it started
};

// Starts file with the command-line text parameters in directory (the current
// directory when empty) and returns without waiting for it. A start that the
// platform reports as failed comes back with started false and the
// platform's own words for why.
ShellResult ShellOpen(const std::string& file, const std::string& parameters,
                      const std::string& directory);
