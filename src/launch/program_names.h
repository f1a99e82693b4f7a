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
