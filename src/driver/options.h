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
  kUsageError,   // an unknown or ambiguous option, or options that do not go together
};

struct Options {
  OptionAction action = OptionAction::kRun;
  bool verbose = false;  // -v, --verbose
  bool dryRun = false;   // -n, --dry-run
  // Index in argv of the first argument that is no option: the to-do file
  // (for --show-config and --check-config, the configuration file); equal to
  // argc when missing.
  int toDoIndex = 1;
  std::string usageError;  // the line that says what is wrong, for kUsageError
};

// What argv asks for. Options stand anywhere, in any order, short ones alone
// or bundled ("-nv"), long ones whole or by any start only one of them has
// ("--dry"), as getopt_long takes them; the first argument that does not
// begin with "-" (or is "-" itself) is the to-do path, the later ones are
// ignored, and "--" ends the options so that a path after it may begin with
// "-". Options are read in order: --help and --version answer at once, and
// an unknown or ambiguous option before them is the answer. Once all are
// read, --show-config or --check-config beside the other or beside -n or
// -v, or with a second configuration file, is a usage error.
Options ParseOptions(int argc, const char* const argv[]);

// The text of --help and of --version, each ending in a line feed.
std::string HelpText();
std::string VersionText();

// The line for an unknown option, ending in a line feed.
std::string UnknownOptionText(const std::string& option);
