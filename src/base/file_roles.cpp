/*
 * Keeps a write from landing on a file the run uses in another role. AddRole builds a list, and
 * both checks walk it in the order it was filled, pass over the caller's own roles and turn the
 * first match into a refusal through RefusalFor. CheckRole goes by name, CheckOpenRole by the file
 * already open.
 */
#include "base/file_roles.h"

#include <algorithm>

#include "base/file_system.h"

FileRefusal RefusalFor(FileRole role) {
  switch (role) {
    case FileRole::kToDoFile:
      return FileRefusal::kInUseAsToDoFile;
    case FileRole::kConfigFile:
      return FileRefusal::kInUseAsConfigFile;
    case FileRole::kDefaultConfig:
      return FileRefusal::kInUseAsDefaultConfig;
    case FileRole::kDebugLog:
      return FileRefusal::kInUseAsDebugLog;
    case FileRole::kDecodedCopy:
      return FileRefusal::kInUseAsDecodedCopy;
    case FileRole::kExecutable:
      return FileRefusal::kInUseAsExecutable;
  }
  return FileRefusal::kNoReason;
}

void AddRole(FileRoles* roles, FileRole role, const std::string& path) {
  roles->push_back(RoleFile{role, path});
}

FileError CheckRole(const FileRoles& roles, const std::string& target,
                    const std::vector<FileRole>& own) {
  for (const RoleFile& file : roles) {
    // The skip is by role, not by file: a path listed in two roles is still refused for the one
    // that own lacks.
    if (std::find(own.begin(), own.end(), file.role) != own.end()) continue;
    // A name the run will give a file of its own (the default configuration
    // on a first setup) counts before the file is there.
    if (SameFile(target, file.path) || SameFileToCome(target, file.path)) {
      return Refused(RefusalFor(file.role));
    }
  }
  return {};
}

FileError CheckOpenRole(const FileRoles& roles, std::FILE* file, const std::vector<FileRole>& own) {
  for (const RoleFile& role : roles) {
    if (std::find(own.begin(), own.end(), role.role) != own.end()) continue;
    if (NamesOpenFile(role.path, file)) return Refused(RefusalFor(role.role));
  }
  return {};
}
