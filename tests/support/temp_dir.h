// Temporary folders for the tests, each of a name that nothing else has.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Creates a new, empty folder in the system's temporary folder, named prefix
// followed by random characters, and returns its path. The folder is created
// exclusively, so a folder or link that stood at a drawn name is never taken
// over; the test fails (throws) when no such folder can be made.
std::filesystem::path MakeTempDir(std::string_view prefix);

// A temporary folder that is removed with everything in it when the owner
// goes out of scope.
struct TempDir {
  explicit TempDir(std::string_view prefix) : path(MakeTempDir(prefix)) {}
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::filesystem::path path;
};

// The folder of a death test. The child that runs the death statement may
// run the test body again from its start (always so on Windows), and must
// find the parent's folder, not make one of its own: the first process makes
// the folder and names it in the environment variable, which the child
// inherits. The maker removes the folder and clears the variable when it
// goes out of scope; a process that found the folder leaves both alone.
struct DeathTestDir {
  DeathTestDir(const char* variable, std::string_view prefix);
  ~DeathTestDir();
  DeathTestDir(const DeathTestDir&) = delete;
  DeathTestDir& operator=(const DeathTestDir&) = delete;

  std::filesystem::path path;
  std::string variable;
  bool made = false;
};
