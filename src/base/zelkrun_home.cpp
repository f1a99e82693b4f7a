/*
 * Turns the value of the home variable into a folder prefix and decides when a failed file access
 * earns a hint about it. ReportHomeHint asks CallsForHomeHint with the run's globals ZELKPATH and
 * zelkrunHomeGiven, and writes the text of HomeHintText only on a yes.
 */
#include "base/zelkrun_home.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "base/console_text.h"
#include "base/globals.h"

namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// A refusal for what the user may do in that folder, not for what the file is.
bool IsPermissionError(const FileError& error) {
  if (error.refusal != FileRefusal::kNone) return false;
  return error.code == EACCES || error.code == EPERM || error.code == EROFS;
}

bool IsOwnFileName(std::string_view name) {
  return name == DEBUGFILE || name == kConfigFileName || name == kDecodedConfigFileName;
}

}  // namespace

std::optional<std::string> HomeFolder(const std::optional<std::string>& variable, char separator) {
  if (!variable.has_value() || variable->empty()) return std::nullopt;
  std::string folder = *variable;
  // back() needs a non-empty string, which the return above ensures.
  if (!IsSeparator(folder.back())) folder.push_back(separator);
  return folder;
}

bool CallsForHomeHint(const std::string& path, const FileError& error, const std::string& zelkpath,
                      bool homeGiven) {
  if (homeGiven || !IsPermissionError(error)) return false;
  // A path no longer than the folder holds no file name. With an empty zelkpath every non-empty
  // path passes here and the name alone decides.
  if (path.size() <= zelkpath.size() || path.compare(0, zelkpath.size(), zelkpath) != 0) {
    return false;
  }
  // The whole remainder must match: '/usr/bin/sub/zelkconf.txt' under '/usr/bin/' leaves
  // 'sub/zelkconf.txt' and gets no hint.
  return IsOwnFileName(std::string_view(path).substr(zelkpath.size()));
}

std::string HomeHintText(const std::string& zelkpath) {
  const std::string folder = zelkpath.empty() ? "." : zelkpath;
  return "zelkrun: hint: '" + folder +
         "' is the folder zelkrun keeps its files in; to use another, set " + kHomeVariable +
         " to a folder of your own, or run a copy of zelkrun kept in one\n";
}

void ReportHomeHint(const std::string& path, const FileError& error) {
  if (!CallsForHomeHint(path, error, ZELKPATH, zelkrunHomeGiven)) return;
  ConsoleWrite(stderr, HomeHintText(ZELKPATH));
}
