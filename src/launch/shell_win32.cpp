// Placeholder until the POSIX start is written.
#include "launch/shell.h"
ShellResult ShellOpen(const std::string&, const std::string&, const std::string&) { return {false, "not written yet"}; }
