// ZELKRUN_HOME: the folder a user names for zelkrun's files (configuration,
// debug log, decoded copy) and for the applications' start, in place of the
// folder of the executable, which a package install cannot write into.
#pragma once

#include <optional>
#include <string>

#include "base/file_error.h"

// The name of the variable, as messages and the documents spell it.
inline constexpr const char* kHomeVariable = "ZELKRUN_HOME";

// The folder that ZELKRUN_HOME gives, as ZELKPATH holds a folder: ending in
// a separator ("/" or "\" already there, else separator added). None when
// the variable is unset or empty: the install folder is then found from the
// invocation name as always.
std::optional<std::string> HomeFolder(const std::optional<std::string>& variable, char separator);

// Whether a failure on the file at path calls for the hint that names
// ZELKRUN_HOME: the file is one of the run's own in the folder zelkpath (the
// configuration, the debug log, the decoded copy), the system refused it for
// lack of permission or a read-only file system, and the user has not chosen
// the folder already (homeGiven).
bool CallsForHomeHint(const std::string& path, const FileError& error, const std::string& zelkpath,
                      bool homeGiven);

// The hint line itself, for the folder zelkpath ("." for the empty one).
std::string HomeHintText(const std::string& zelkpath);

// Writes the hint line to standard error after the failure line of the file
// at path, when CallsForHomeHint holds for this run's ZELKPATH.
void ReportHomeHint(const std::string& path, const FileError& error);
