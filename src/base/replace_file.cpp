#include "base/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A name of 64 random bits is taken only by chance; a few new draws get past that.
constexpr int kTempNameAttempts = 8;

std::uint64_t RandomToken() {
  try {
    std::random_device source;
    return (std::uint64_t{source()} << 32) ^ source();
  } catch (const std::exception&) {
    // No source of randomness: names are still checked before use, so the
    // worst a fixed token can do is make the replacement give up.
    return 0;
  }
}

// The file a replacement of path writes: for a symbolic link, the file it
// leads to, so that the link stays a link; a link leading nowhere is
// replaced itself.
std::string FileBehind(const std::string& path) {
  std::error_code error;
  if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
  fs::path real = fs::canonical(path, error);
  return error ? path : real.string();
}

// A read-only file would not be opened for writing in place, so it is not
// replaced either. Appending neither empties nor creates it.
bool CanWriteExisting(const std::string& path) {
  std::error_code error;
  if (!fs::exists(path, error)) return true;
  return OpenFile(path, "a") != nullptr;
}

// Where the platform cannot set them, the new file keeps what it was created with.
void TakePermissions(const std::string& from, const std::string& to) {
  std::error_code error;
  fs::file_status status = fs::status(from, error);
  if (!error) fs::permissions(to, status.permissions(), fs::perm_options::replace, error);
}

}  // namespace

std::string TempPathFor(const std::string& targetPath, std::uint64_t token) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string hex(16, '0');
  for (int i = 15; i >= 0; --i, token >>= 4)
    hex[static_cast<std::size_t>(i)] = kHexDigits[token & 0xF];
  return targetPath + "." + hex + ".tmp";
}

FileHandle CreateNewFile(const std::string& path) {
  std::error_code error;
  // Anything but a sure "nothing there", a link included, counts as taken.
  if (fs::symlink_status(path, error).type() != fs::file_type::not_found) return nullptr;
  return OpenFile(path, "w");
}

bool BeginReplace(const std::string& targetPath, PendingFile* pending) {
  std::string replaced = FileBehind(targetPath);
  std::error_code error;
  fs::path target(replaced);
  // A folder could never be replaced by the rename at the end.
  if (!target.has_filename() || fs::is_directory(target, error)) {
    errno = EISDIR;
    return false;
  }
  if (!CanWriteExisting(replaced)) return false;
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    std::string tempPath = TempPathFor(replaced, RandomToken());
    FileHandle file = CreateNewFile(tempPath);
    if (!file) continue;
    pending->targetPath = replaced;
    pending->tempPath = tempPath;
    pending->file = std::move(file);
    return true;
  }
  return false;
}

bool WritePending(PendingFile* pending, const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), pending->file.get()) == bytes.size();
}

bool CommitReplace(PendingFile* pending) {
  bool closed = CloseChecked(std::move(pending->file));
  if (closed) TakePermissions(pending->targetPath, pending->tempPath);
  std::error_code error;
  // std::filesystem::rename replaces an existing target on Windows as well,
  // where std::rename refuses to.
  if (closed) fs::rename(pending->tempPath, pending->targetPath, error);
  if (closed && !error) return true;
  // Windows refuses to remove a file that has just been made read-only.
  fs::permissions(pending->tempPath, fs::perms::owner_write, fs::perm_options::add, error);
  std::remove(pending->tempPath.c_str());
  return false;
}

void AbandonReplace(PendingFile* pending) {
  pending->file.reset();
  std::remove(pending->tempPath.c_str());
}
