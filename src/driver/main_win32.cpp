// The entry on Windows. The narrow argv of main would be in the ANSI code
// page, which cannot hold every name; wmain gets the command line as UTF-16,
// split by the same runtime rules, and the run gets it as UTF-8.
#include <string>
#include <vector>

#include "base/system_paths.h"
#include "driver/run.h"

int wmain(int argc, wchar_t* argv[]) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(Utf8FromWide(argv[i]));
  std::vector<char*> utf8Argv;
  for (std::string& argument : arguments) utf8Argv.push_back(argument.data());
  utf8Argv.push_back(nullptr);
  return RunZelkrun(argc, utf8Argv.data());
}
