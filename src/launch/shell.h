// The platform's way to open an application, as the Windows shell's "open"
// verb does. One implementation per platform: shell_posix.cpp, shell_win32.cpp.
#pragma once

#include <string>

struct ShellResult {
  bool started = false;
  std::string reason;  // why it did not start, as the platform words it; empty when it started
};

// Starts file with the command-line text parameters in directory (the current
// directory when empty) and returns without waiting for it. Its first step
// is the lookup that WhyShellOpenWouldFail answers with: a start it refuses
// is not attempted. A start that the platform reports as failed comes back
// with started false and the platform's own words for why.
ShellResult ShellOpen(const std::string& file, const std::string& parameters,
                      const std::string& directory);

// Why ShellOpen(file, ..., directory) would fail, as far as can be told
// without starting anything, by the start's own first step: the directory cannot be started in, or the file
// is not found where the start looks for it (or, on POSIX, may not be
// executed). Empty when the start would be attempted with a file found; a
// file that is found can still fail to start, for one that is no program.
std::string WhyShellOpenWouldFail(const std::string& file, const std::string& directory);

// Whether the file that ShellOpen(file, ..., directory) opens is a batch
// program, which the command interpreter runs with the parameter string as
// part of its command line (Windows; never on POSIX, where no shell is used).
bool OpensBatchProgram(const std::string& file, const std::string& directory);
