#include "temp_dir.h"

#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int kAttempts = 100;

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
