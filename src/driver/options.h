// The command line's options: recognised only as the whole first argument,
// so that every other command line means what it always did.
#pragma once

#include <string>

enum class OptionAction {
  kRun,      // a run on the to-do file, possibly verbose or dry
  kHelp,     // -h, --help
  kVersion,  // --version
  kUnknown,  // a first argument that looks like an option and is none
};

struct Options {
  OptionAction action = OptionAction::kRun;
  bool verbose = false;  // -v, --verbose
  bool dryRun = false;   // -n, --dry-run
  // Index in argv of the to-do file; equal to argc when it is missing.
  int toDoIndex = 1;
  std::string unknownOption;  // the first argument, for kUnknown
};

// What argv asks for. A first argument that begins with "-" is an option,
// except "-" itself; "--" ends the options, so that the to-do path after it
// may begin with "-". Later arguments are never options.
Options ParseOptions(int argc, const char* const argv[]);

// The text of --help and of --version, each ending in a line feed.
std::string HelpText();
std::string VersionText();

// The line for an unknown option, ending in a line feed.
std::string UnknownOptionText(const std::string& option);
