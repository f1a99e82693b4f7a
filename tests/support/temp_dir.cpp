#include "temp_dir.h"

#include <cstdlib>
#include <deque>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int kAttempts = 100;

// POSIX putenv keeps the very string it is given, so each setting lives on
// to the end of the process (a deque never moves what it holds).
void SetVariable(const std::string& variable, const std::string& value) {
  static std::deque<std::string> settings;
  settings.push_back(variable + "=" + value);
  putenv(settings.back().data());
}

std::string RandomSuffix() {
  static constexpr char kChars[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  static std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof(kChars) - 2);
  std::string suffix(12, '0');
  for (char& c : suffix) c = kChars[pick(generator)];
  return suffix;
}

}  // namespace

fs::path MakeTempDir(std::string_view prefix) {
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    fs::path candidate = base / (std::string(prefix) + RandomSuffix());
    std::error_code error;
    // create_directory reports false, not an error, when the name is taken.
    if (fs::create_directory(candidate, error)) return candidate;
  }
  throw std::runtime_error("cannot create a temporary folder in " + base.string());
}

TempDir::~TempDir() {
  std::error_code error;
  fs::remove_all(path, error);
}

DeathTestDir::DeathTestDir(const char* name, std::string_view prefix) : variable(name) {
  const char* inherited = std::getenv(name);
  if (inherited != nullptr && *inherited != '\0') {
    path = inherited;
    return;
  }
  path = MakeTempDir(prefix);
  made = true;
  SetVariable(variable, path.string());
}

DeathTestDir::~DeathTestDir() {
  if (!made) return;
  SetVariable(variable, "");
  std::error_code error;
  fs::remove_all(path, error);
}
