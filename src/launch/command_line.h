// The Windows way of turning a parameter string into separate arguments, for
// platforms where the started program receives an argument vector.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits parameters into arguments as CommandLineToArgvW splits what follows
// the program name (the rules and the `""` case: docs/formats.md).
std::vector<std::string> SplitCommandLine(std::string_view parameters);
