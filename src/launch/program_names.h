// The names under which the Windows shell looks for a program named without
// its extension: the name with each extension of PATHEXT in turn, as the
// command interpreter tries them. Pure functions of the name and of PATHEXT's
// value, so that the rules can be tested on every platform.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// PATHEXT as Windows sets it by default, for a process that has none.
inline constexpr std::string_view kDefaultPathExt = ".COM;.EXE;.BAT;.CMD";

// The extension of the last component of file, its dot included (".cmd");
// empty when it has none. A name that begins with its only dot has none.
std::string_view ExtensionOf(std::string_view file);

// The names tried for file: file itself when it has an extension, else file
// with each extension of pathExt (";"-separated, empty entries skipped), in
// its order; kDefaultPathExt's when pathExt holds none.
std::vector<std::string> NamesTried(std::string_view file, std::string_view pathExt);

// Whether extension is one of pathExt's (kDefaultPathExt's when it holds
// none), whatever the letter case: a program that the system starts itself
// or through its command interpreter.
bool IsProgramExtension(std::string_view extension, std::string_view pathExt);

// The registry key under which the shell looks a bare program name up when
// neither the start directory nor the search path holds it, first in
// HKEY_CURRENT_USER, then in HKEY_LOCAL_MACHINE: its default value is the
// program's path.
inline constexpr std::string_view kAppPathsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// The subkey of kAppPathsKey for file: the name as it is when it has an
// extension, with ".exe" when it has none; empty for a name with a folder or
// a drive in it, which the shell never looks up there.
std::string AppPathsEntry(std::string_view file);

// The program's path in an App Paths default value, which may be quoted.
std::string_view ProgramOfAppPath(std::string_view value);
