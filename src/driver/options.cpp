#include "driver/options.h"

#include <string_view>
#include <vector>

#include "base/shown_text.h"

#ifndef ZELKRUN_VERSION
#error "the build defines ZELKRUN_VERSION"
#endif
#ifndef ZELKRUN_PLATFORM
#error "the build defines ZELKRUN_PLATFORM"
#endif

namespace {

struct KnownOption {
  std::string_view shortName;
  std::string_view longName;
  OptionAction action;  // kRun for the options that only shape a run
  bool verbose;
  bool dryRun;
};

constexpr KnownOption kKnownOptions[] = {
    {"-h", "--help", OptionAction::kHelp, false, false},
    {"", "--version", OptionAction::kVersion, false, false},
    {"", "--show-config", OptionAction::kShowConfig, false, false},
    {"", "--check-config", OptionAction::kCheckConfig, false, false},
    {"-v", "--verbose", OptionAction::kRun, true, false},
    {"-n", "--dry-run", OptionAction::kRun, false, true},
};

bool IsOption(std::string_view argument) {
  return argument.size() >= 2 && argument[0] == '-';
}

const KnownOption* FindOption(std::string_view argument) {
  for (const KnownOption& known : kKnownOptions) {
    if (argument == known.longName || (!known.shortName.empty() && argument == known.shortName)) {
      return &known;
    }
  }
  return nullptr;
}

// Takes in one known option; true when it answers the command line at once.
bool TakeOption(const KnownOption& known, Options* options) {
  options->verbose = options->verbose || known.verbose;
  options->dryRun = options->dryRun || known.dryRun;
  if (known.action != OptionAction::kRun) options->action = known.action;
  // --show-config and --check-config read on: the file comes after the options.
  return known.action == OptionAction::kHelp || known.action == OptionAction::kVersion;
}

// The options one argument stands for: itself, or each letter of a bundle of
// short options ("-nv"); null where one of them is unknown, with *unknown the
// one to name.
std::vector<const KnownOption*> OptionsOf(std::string_view argument, std::string* unknown) {
  if (const KnownOption* known = FindOption(argument)) return {known};
  std::vector<const KnownOption*> bundle;
  // A long option is never a bundle: "--dry-run=1" is unknown as it stands.
  if (argument.substr(0, 2) == "--") {
    *unknown = argument;
    return {nullptr};
  }
  for (char letter : argument.substr(1)) {
    const std::string single = {'-', letter};
    const KnownOption* known = FindOption(single);
    if (known == nullptr) *unknown = argument;
    bundle.push_back(known);
  }
  return bundle;
}

Options UnknownOption(const std::string& argument) {
  Options options;
  options.action = OptionAction::kUnknown;
  options.unknownOption = argument;
  return options;
}

}  // namespace

Options ParseOptions(int argc, const char* const argv[]) {
  Options options;
  if (argc < 2 || argv == nullptr) return options;
  // As getopt permutes: options anywhere before "--", the first other
  // argument the to-do path, later ones ignored as they always were.
  int firstOperand = -1;
  int index = 1;
  for (; index < argc && argv[index] != nullptr; ++index) {
    std::string_view argument = argv[index];
    if (argument == "--") {
      ++index;
      break;
    }
    if (!IsOption(argument)) {
      if (firstOperand < 0) firstOperand = index;
      continue;
    }
    std::string unknown;
    for (const KnownOption* known : OptionsOf(argument, &unknown)) {
      if (known == nullptr) return UnknownOption(unknown);
      if (TakeOption(*known, &options)) {
        options.toDoIndex = firstOperand >= 0 ? firstOperand : index + 1;
        return options;
      }
    }
  }
  options.toDoIndex = firstOperand >= 0 ? firstOperand : index;
  return options;
}

std::string HelpText() {
  return "Usage: zelkrun [--dry-run] [--verbose] [--] TODO-FILE\n"
         "       zelkrun --show-config [CONFIG-FILE]\n"
         "       zelkrun --check-config [CONFIG-FILE]\n"
         "       zelkrun --help | --version\n"
         "\n"
         "Starts the ZELK client applications that the to-do file TODO-FILE asks for,\n"
         "with the parameters that the configuration file gives their requests, and\n"
         "carries out the maintenance rows of the to-do file: a configure block that\n"
         "rebuilds the configuration, a decoded copy, another configuration or log file.\n"
         "Every step is traced into the debug log. zelkrun does not wait for the\n"
         "applications it starts.\n"
         "\n"
         "Options, anywhere before '--' and in any order; short ones bundle (-nv).\n"
         "Arguments after TODO-FILE that are no options are ignored.\n"
         "  -n, --dry-run  check TODO-FILE and show what a run would do: the program,\n"
         "                 parameters and directory of each application, or why it\n"
         "                 would not start; writes, starts and moves nothing, and\n"
         "                 traces to standard output instead of the debug log;\n"
         "                 warns on standard error of rows that will not do what\n"
         "                 they seem to (a keyword in the wrong letter case, a value\n"
         "                 of several words, a value name the kind lacks, a row of\n"
         "                 a kind that no request asks for)\n"
         "  -v, --verbose  a run that also writes the arguments and both tables\n"
         "                 into the debug log (with -n, into the dry run's trace)\n"
         "      --show-config [CONFIG-FILE]\n"
         "                 write the configuration decoded to standard output, as\n"
         "                 the decoded copy would hold it: zelkconf.txt beside the\n"
         "                 executable, or CONFIG-FILE; writes no file and no log\n"
         "      --check-config [CONFIG-FILE]\n"
         "                 check the same configuration row by row and write each\n"
         "                 finding as FILE:LINE: WHAT (a plain-text file, a file\n"
         "                 without a Definition row, a kind or variant with a\n"
         "                 blank at an end, a row that no request reaches, a\n"
         "                 Definition row without an application row, a program\n"
         "                 missing, not found or one the system refuses: a script\n"
         "                 without '#!' or whose interpreter is missing, a damaged\n"
         "                 program file; docs/formats.md shows an example); writes\n"
         "                 no file and no log\n"
         "  -h, --help     show this text\n"
         "      --version  show the version and the platform of this build\n"
         "  --             end of options: the next argument is TODO-FILE, even when\n"
         "                 it begins with '-'\n"
         "\n"
         "Files, beside the zelkrun executable (in the current directory when zelkrun\n"
         "is started by its bare name):\n"
         "  zelkconf.txt       the configuration, stored scrambled; read at each start\n"
         "                     row, rewritten from a configure block\n"
         "  zelklog.txt        the debug log, emptied at every start\n"
         "  zelkconfDECOD.txt  the decoded copy of the configuration, when asked for\n"
         "A configfile row names another configuration file and a logfile row another\n"
         "debug log; both are relative to the current directory.\n"
         "\n"
         "Exit status (a dry run gives the status the run would give; its warnings\n"
         "do not change it):\n"
         "  0  every request was done\n"
         "  1  the run ended early, doing nothing more: a file that cannot be opened,\n"
         "     read whole or written, no TODO-FILE, a configure block line that cannot\n"
         "     be stored, no memory; output that could not be written; --show-config:\n"
         "     the configuration file cannot be read or is plain text; --check-config:\n"
         "     a finding, or the file cannot be read\n"
         "  2  an unknown option; nothing was done\n"
         "  3  the run went on past a request it could not do: an application not\n"
         "     started, a decoded copy not written, a log switch not made\n"
         "  -1 (255) the debug log could not be written completely\n"
         "Standard error says why, one line for each request not done.\n"
         "\n"
         "The formats of the to-do and configuration files: docs/formats.md and\n"
         "zelkrun(1).\n";
}

std::string VersionText() {
  return "zelkrun " ZELKRUN_VERSION "\nBuilt for " ZELKRUN_PLATFORM ".\n";
}

std::string UnknownOptionText(const std::string& option) {
  return "zelkrun: unknown option '" + ShownText(option) + "'; 'zelkrun --help' shows the options.\n";
}
