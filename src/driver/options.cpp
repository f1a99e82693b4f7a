/*
 * Turns the command line into an Options value and holds the texts that the program prints about
 * its options. ParseOptions walks the arguments once, has OptionsOf resolve each option argument
 * against the kKnownOptions table, and collects the other arguments as operands. Settled then
 * judges the combination, which can be done only when everything has been read. Errors do not end
 * the program here: they travel back as an Options value whose action is kUsageError and whose
 * usageError is the finished line.
 */
#include "driver/options.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/shown_text.h"
#include "tables/line_note.h"

#ifndef ZELKRUN_VERSION
#error "the build defines ZELKRUN_VERSION"
#endif
#ifndef ZELKRUN_PLATFORM
#error "the build defines ZELKRUN_PLATFORM"
#endif

namespace {

// Joins both spellings of an option to its effect. The two flags are OR-ed into Options, so an
// option can switch one on but not off again.
struct KnownOption {
  std::string_view shortName;
  std::string_view longName;
  OptionAction action;  // kRun for the options that only shape a run
  bool verbose;
  bool dryRun;
};

// The order shows only in the candidates listed for an ambiguous option. A new long name can make
// a shortened form ambiguous that worked before: a second name beginning with "--d" would stop
// "--d" from meaning "--dry-run".
constexpr KnownOption kKnownOptions[] = {
    {"-h", "--help", OptionAction::kHelp, false, false},
    {"", "--version", OptionAction::kVersion, false, false},
    {"", "--show-config", OptionAction::kShowConfig, false, false},
    {"", "--check-config", OptionAction::kCheckConfig, false, false},
    {"-v", "--verbose", OptionAction::kRun, true, false},
    {"-n", "--dry-run", OptionAction::kRun, false, true},
};

// A lone "-" is too short to be an option and counts as an operand. The minimum of two characters
// also means that a bundle has at least one letter after its dash.
bool IsOption(std::string_view argument) {
  return argument.size() >= 2 && argument[0] == '-';
}

// The option an argument names: a short one exactly, a long one exactly or by
// any start that only one long option has, as getopt_long takes them
// ("--dry"). Null when it names none; *ambiguous is then set when the start
// fits more than one.
const KnownOption* FindOption(std::string_view argument, bool* ambiguous) {
  *ambiguous = false;
  const KnownOption* byStart = nullptr;
  for (const KnownOption& known : kKnownOptions) {
    // An exact name wins at once, whatever starts have matched before it, so a long name that is
    // also the start of another could still be given in full. The test for an empty shortName
    // keeps options without a short form from matching an empty text.
    if (argument == known.longName || (!known.shortName.empty() && argument == known.shortName)) {
      return &known;
    }
    // More than two characters are required because "--" is the start of every long name. It can
    // arrive here from a bundle: the last letter of "-n-" is looked up as "--" and must be found
    // unknown.
    if (argument.size() > 2 && argument.substr(0, 2) == "--" &&
        known.longName.substr(0, argument.size()) == argument) {
      // A second match makes the start ambiguous. "--ver" fits both "--version" and "--verbose",
      // while "--vers" leaves only the first.
      if (byStart != nullptr) *ambiguous = true;
      byStart = &known;
    }
  }
  return *ambiguous ? nullptr : byStart;
}

// Quoted as the unknown option is: shown as ShownText shows it.
std::string QuotedShown(std::string_view text) {
  return Quoted(ShownText(text));
}

// The long options that begin as argument does, for the ambiguous option's line.
std::string Candidates(std::string_view argument) {
  std::string list;
  for (const KnownOption& known : kKnownOptions) {
    // For an argument longer than the name, substr gives the whole name, which then differs, so no
    // length check is needed.
    if (known.longName.substr(0, argument.size()) != argument) continue;
    list += (list.empty() ? "" : ", ") + QuotedShown(known.longName);
  }
  return list;
}

// Puts what into the line as it stands, so text from the command line has to go through
// QuotedShown before it gets here.
std::string UsageErrorText(const std::string& what) {
  return "zelkrun: " + what + "; 'zelkrun --help' shows the options.\n";
}

// The options one argument stands for: itself, or each letter of a bundle of
// short options ("-nv"). Empty with *error set where one of them is unknown
// or ambiguous.
std::vector<const KnownOption*> OptionsOf(std::string_view argument, std::string* error) {
  bool ambiguous = false;
  // The whole argument is tried first; "-nv" matches nothing here, since only arguments beginning
  // with "--" are matched by their start, and goes on to be split into letters.
  if (const KnownOption* known = FindOption(argument, &ambiguous)) return {known};
  // A long option is never a bundle: "--dry-run=1" is unknown as it stands.
  if (ambiguous) {
    *error = UsageErrorText("ambiguous option " + QuotedShown(argument) + ", which may be " +
                            Candidates(argument));
    return {};
  }
  if (argument.substr(0, 2) == "--") {
    *error = UnknownOptionText(std::string(argument));
    return {};
  }
  std::vector<const KnownOption*> bundle;
  // All letters are resolved before ParseOptions applies any of them, so "-nx" sets no dry run and
  // "-hx" is an unknown option, not a request for help. "-nv" gives the entries of "-n" and "-v",
  // in that order.
  for (char letter : argument.substr(1)) {
    const std::string single = {'-', letter};
    const KnownOption* known = FindOption(single, &ambiguous);
    if (known == nullptr) {
      *error = UnknownOptionText(std::string(argument));
      return {};
    }
    bundle.push_back(known);
  }
  return bundle;
}

// Starts from fresh Options, so the flags and the action of options read before the error are
// dropped.
Options UsageError(std::string line) {
  Options options;
  options.action = OptionAction::kUsageError;
  options.usageError = std::move(line);
  return options;
}

// Compares long names only, because those are what given holds. Another option that reads a
// configuration has to be added here to come under the exclusions in Settled.
bool ReadsAConfiguration(std::string_view option) {
  return option == "--show-config" || option == "--check-config";
}

// What the options read ask for once all of them are in, or why they ask for
// nothing: --show-config and --check-config each exclude the other, a dry run
// and a verbose one, and read one configuration file. given holds the long
// names of the options that choose or shape an action, in the order read.
Options Settled(Options options, const std::vector<std::string_view>& given,
                const std::vector<int>& operands, const char* const argv[]) {
  const auto reader = std::find_if(given.begin(), given.end(), ReadsAConfiguration);
  if (reader == given.end()) return options;
  // Looks for a different name, not a second entry, so "--show-config" given twice is accepted.
  const auto other = std::find_if(given.begin(), given.end(),
                                  [&](std::string_view option) { return option != *reader; });
  if (other != given.end()) {
    // The message names the two options in the order they were typed: for "-n --show-config" the
    // reader comes second, and the line begins with "--dry-run and --show-config".
    const bool readerFirst = reader < other;
    return UsageError(UsageErrorText(std::string(readerFirst ? *reader : *other) + " and " +
                                     std::string(readerFirst ? *other : *reader) +
                                     " exclude each other"));
  }
  // Only the configuration readers refuse a second operand; a run returned above, and its further
  // operands are ignored.
  if (operands.size() > 1) {
    return UsageError(
        UsageErrorText(std::string(*reader) + " reads one configuration file, not both " +
                       QuotedShown(argv[operands[0]]) + " and " + QuotedShown(argv[operands[1]])));
  }
  return options;
}

}  // namespace

Options ParseOptions(int argc, const char* const argv[]) {
  Options options;
  if (argc < 2 || argv == nullptr) return options;
  // As getopt permutes: options anywhere before "--", read in order, the
  // first other argument the to-do path. --help and --version answer at
  // once, and so does an option that is wrong before them; what the options
  // ask for together is judged once all are read.
  std::vector<std::string_view> given;  // the options of actions, in order
  std::vector<int> operands;
  bool optionsEnded = false;
  // The null test ends the walk at a null entry before argc, from which no string_view may be
  // made.
  for (int index = 1; index < argc && argv[index] != nullptr; ++index) {
    std::string_view argument = argv[index];
    // Only the first "--" is taken as the marker; a later one is an operand like any other.
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || !IsOption(argument)) {
      operands.push_back(index);
      continue;
    }
    std::string error;
    std::vector<const KnownOption*> named = OptionsOf(argument, &error);
    // OptionsOf returns an empty list only together with an error text, so emptiness is the sign
    // of failure.
    if (named.empty()) return UsageError(error);
    for (const KnownOption* known : named) {
      options.verbose = options.verbose || known->verbose;
      options.dryRun = options.dryRun || known->dryRun;
      // Returns before later arguments are looked at and before Settled: "--help --nonsense" shows
      // the help, and "--show-config -n --help" does too, although the first two exclude each
      // other.
      if (known->action == OptionAction::kHelp || known->action == OptionAction::kVersion) {
        options.action = known->action;
        return options;
      }
      // Options that only shape a run must not touch the action, or "--show-config -n" would lose
      // the action chosen first. Of two readers the later one overwrites the earlier, but Settled
      // refuses that pair.
      if (known->action != OptionAction::kRun) options.action = known->action;
      // The long name goes in however the option was spelt, so "-n", "--dry" and "--dry-run" count
      // as the same option in Settled.
      given.push_back(known->longName);
    }
  }
  options.toDoIndex = operands.empty() ? argc : operands.front();
  return Settled(std::move(options), given, operands, argv);
}

// Written by hand and not built from kKnownOptions: a change to that table, to the shortening of
// long names or to the exclusions in Settled needs a matching change here. Each piece of the
// literal carries its own line end, so a piece without one runs into the next.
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
         "Options stand anywhere before '--' and are read in order: --help and\n"
         "--version answer at once, and an unknown option before them is status 2.\n"
         "Short ones bundle (-nv); a long one may be shortened to any start that no\n"
         "other has (--dry). --show-config and --check-config go with no other of\n"
         "-n, -v, --show-config and --check-config, and with one CONFIG-FILE.\n"
         "Arguments of a run after TODO-FILE that are no options are ignored.\n"
         "  -n, --dry-run  check TODO-FILE and show what a run would do: the program,\n"
         "                 parameters and directory of each application, or why it\n"
         "                 would not start; writes, starts and moves nothing, and\n"
         "                 traces to standard output instead of the debug log;\n"
         "                 like a run, warns on standard error, as\n"
         "                 TODO-FILE:LINE: warning: WHAT, of rows that will not do\n"
         "                 what they seem to (a near miss of a keyword, with the\n"
         "                 keyword meant; a value of several words, a value name\n"
         "                 the kind lacks, a row of a kind that no request asks\n"
         "                 for; a configure block without ENDconfigure, and each\n"
         "                 --check-config finding on its rows)\n"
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
         "debug log; both are relative to the current directory. TODO-FILE saved with\n"
         "a byte-order mark (UTF-8, or UTF-16 of either byte order) is read as its\n"
         "text in UTF-8; a run that finds the configuration in plain text says so.\n"
         "\n"
         "Exit status (a dry run gives the status the run would give; warnings, in\n"
         "either, do not change it):\n"
         "  0  every request was done\n"
         "  1  the run ended early, doing nothing more: a file that cannot be opened,\n"
         "     read whole or written, no TODO-FILE, a TODO-FILE that is no UTF-16\n"
         "     after its UTF-16 mark, a configure block line that cannot be stored,\n"
         "     no memory; output that could not be written; --show-config:\n"
         "     the configuration file cannot be read or is plain text; --check-config:\n"
         "     a finding, or the file cannot be read\n"
         "  2  a usage error: an unknown or ambiguous option, options that exclude\n"
         "     each other, a second CONFIG-FILE; nothing was done\n"
         "  3  the run went on past a request it could not do: an application not\n"
         "     started, a decoded copy not written, a log switch not made, the\n"
         "     debug log not opened (the run went on untraced; a dry run foresees\n"
         "     it, but for a lock another program holds); or TODO-FILE asks for\n"
         "     nothing (no row begins with a keyword)\n"
         "  255 (-1) the debug log could not be written completely\n"
         "Standard error says why, one line for each request not done.\n"
         "\n"
         "The formats of the to-do and configuration files: docs/formats.md and\n"
         "zelkrun(1).\n";
}

// Both macros have to expand to string literals, since they are joined to their neighbours at
// compile time.
std::string VersionText() {
  return "zelkrun " ZELKRUN_VERSION "\nBuilt for " ZELKRUN_PLATFORM ".\n";
}

// Callers pass the whole argument, so a bad letter in "-nx" is reported as '-nx'. The text goes
// through ShownText here, so it is passed in raw. The ending is the same as in UsageErrorText, and
// the two should change together.
std::string UnknownOptionText(const std::string& option) {
  return "zelkrun: unknown option '" + ShownText(option) +
         "'; 'zelkrun --help' shows the options.\n";
}
