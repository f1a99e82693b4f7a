// The command line's options: arguments that begin with "-", anywhere before
// "--", so that every command line without them means what it always did.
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
  // Index in argv of the first argument that is no option: the to-do file
  // (for --show-config and --check-config, the configuration file); equal to
  // argc when missing.
  int toDoIndex = 1;
  std::string unknownOption;  // the unknown argument, for kUnknown
};

// What argv asks for. Options stand anywhere, in any order, short ones alone
// or bundled ("-nv"), as getopt permutes them; the first argument that does
// not begin with "-" (or is "-" itself) is the to-do path, the later ones are
// ignored, and "--" ends the options so that a path after it may begin with
// "-". --help and --version answer whatever else is asked; the first
// unknown option is the answer when it comes before them.
Options ParseOptions(int argc, const char* const argv[]);

// The text of --help and of --version, each ending in a line feed.
std::string HelpText();
std::string VersionText();

// The line for an unknown option, ending in a line feed.
std::string UnknownOptionText(const std::string& option);
