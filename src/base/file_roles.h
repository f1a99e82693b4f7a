// The files a run already has a use for, each in its role: the to-do file,
// the configuration files, the debug log, the decoded copy and the
// executable. A file is written only in a role of its own, so that no name a
// to-do file gives can turn one of them into another.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "base/file_error.h"

// The use a run has for one of its files.
enum class FileRole {
  kToDoFile,
  kConfigFile,  // one that a configfile row names, or the one in use
  kDefaultConfig,
  kDebugLog,
  kDecodedCopy,
  kExecutable,
};

// The refusal that a write over a file of role gives, naming the role.
FileRefusal RefusalFor(FileRole role);

struct RoleFile {
  FileRole role = FileRole::kToDoFile;
  std::string path;
};
using FileRoles = std::vector<RoleFile>;

// Adds the file at path in role.
void AddRole(FileRoles* roles, FileRole role, const std::string& path);

// No failure when target is none of the files of roles, by identity (the same
// file whatever the spelling, as SameFile tells), apart from those whose role
// is one of own; otherwise the refusal for the first role it has. A target
// that does not exist yet is a file of the run only where a role names the
// same file to come (SameFileToCome): the same name in the same folder.
FileError CheckRole(const FileRoles& roles, const std::string& target,
                    const std::vector<FileRole>& own);

// The same check for the open file, by the identity of what was opened, so
// that nothing put at a name between a check and the open passes it. A role
// whose name named nothing before the open counts when it names file now: a
// file the open made at a name the run gives another role (the default
// configuration on a first setup).
FileError CheckOpenRole(const FileRoles& roles, std::FILE* file, const std::vector<FileRole>& own);
