// The command line's options: arguments before the to-do path that begin
// with "-", so that every command line without them means what it always did.
#pragma once

#include <string>

enum class OptionAction {
  kRun,          // a run on the to-do file, possibly verbose or dry
  kHelp,         // -h, --help
  kVersion,      // --version
  kShowConfig,   // --show-config [CONFIG-FILE]
  kCheckConfig,  // --check-config [CONFIG-FILE]
  kUnknown,      // an argument that looks like an option and is none
};

struct Options {
  OptionAction action = OptionAction::kRun;
  bool verbose = false;  // -v, --verbose
  bool dryRun = false;   // -n, --dry-run
  // Index in argv of the first argument after the options: the to-do file
  // (for --show-config and --check-config, the configuration file); equal to argc when missing.
  int toDoIndex = 1;
  std::string unknownOption;  // the unknown argument, for kUnknown
};

// What argv asks for. Options stand before the to-do path, in any order and
// each as an argument of its own; the first argument that does not begin
// with "-" (or is "-" itself) ends them and is the to-do path, and "--" ends
// them so that the path after it may begin with "-". Arguments after the
// to-do path are never options. --help and --version answer whatever else
// is asked; the first unknown option is the answer when it comes before them.
Options ParseOptions(int argc, const char* const argv[]);

// The text of --help and of --version, each ending in a line feed.
std::string HelpText();
std::string VersionText();

// The line for an unknown option, ending in a line feed.
std::string UnknownOptionText(const std::string& option);
