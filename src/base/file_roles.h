// The files a run already has a use for, each in its role: the to-do file,
// the configuration files, the debug log, the decoded copy and the
// executable. A file is written only in a role of its own, so that no name a
// to-do file gives can turn one of them into another.
#pragma once

#include <string>
#include <vector>

#include "base/file_error.h"

// A file of the run and its role, told by the refusal that names the role.
struct RoleFile {
  FileRefusal role = FileRefusal::kNone;
  std::string path;
};
using FileRoles = std::vector<RoleFile>;

// Adds the file at path in role; an empty path is no file of this run.
void AddRole(FileRoles* roles, FileRefusal role, const std::string& path);

// No failure when target is none of the files of roles, by identity (the same
// file whatever the spelling, as SameFile tells), apart from those whose role
// is one of own; otherwise the refusal that names the first role it has. A
// target that does not exist yet is no file of the run.
FileError CheckRole(const FileRoles& roles, const std::string& target,
                    const std::vector<FileRefusal>& own);
