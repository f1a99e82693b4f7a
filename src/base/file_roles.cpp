#include "base/file_roles.h"

#include <algorithm>

#include "base/file_system.h"

void AddRole(FileRoles* roles, FileRefusal role, const std::string& path) {
  if (!path.empty()) roles->push_back(RoleFile{role, path});
}

FileError CheckRole(const FileRoles& roles, const std::string& target,
                    const std::vector<FileRefusal>& own) {
  for (const RoleFile& file : roles) {
    if (std::find(own.begin(), own.end(), file.role) != own.end()) continue;
    if (SameFile(target, file.path)) return Refused(file.role);
  }
  return {};
}
