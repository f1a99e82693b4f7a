#include "driver/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ParseOptions, TakesOptionsAnywhereBeforeTheEndOfOptionsInAnyOrder) {
  struct Case {
    std::vector<const char*> argv;
    OptionAction action;
    bool verbose;
    bool dryRun;
    int toDoIndex;
    std::string unknown;
  };
  const Case cases[] = {
      {{"zelkrun"}, OptionAction::kRun, false, false, 1, ""},
      {{"zelkrun", "todo.txt"}, OptionAction::kRun, false, false, 1, ""},
      {{"zelkrun", "todo.txt", "--help"}, OptionAction::kHelp, false, false, 1, ""},
      {{"zelkrun", "-"}, OptionAction::kRun, false, false, 1, ""},
      {{"zelkrun", ""}, OptionAction::kRun, false, false, 1, ""},
      {{"zelkrun", "-h"}, OptionAction::kHelp, false, false, 2, ""},
      {{"zelkrun", "--help", "todo.txt"}, OptionAction::kHelp, false, false, 2, ""},
      {{"zelkrun", "--version"}, OptionAction::kVersion, false, false, 2, ""},
      {{"zelkrun", "-v", "todo.txt"}, OptionAction::kRun, true, false, 2, ""},
      {{"zelkrun", "--verbose", "todo.txt"}, OptionAction::kRun, true, false, 2, ""},
      {{"zelkrun", "--verbose"}, OptionAction::kRun, true, false, 2, ""},
      {{"zelkrun", "-n", "todo.txt"}, OptionAction::kRun, false, true, 2, ""},
      {{"zelkrun", "--dry-run", "todo.txt"}, OptionAction::kRun, false, true, 2, ""},
      {{"zelkrun", "--", "-todo.txt"}, OptionAction::kRun, false, false, 2, ""},
      {{"zelkrun", "--", "--help"}, OptionAction::kRun, false, false, 2, ""},
      {{"zelkrun", "-v", "--"}, OptionAction::kRun, true, false, 3, ""},
      {{"zelkrun", "-n", "-v", "todo.txt"}, OptionAction::kRun, true, true, 3, ""},
      {{"zelkrun", "--verbose", "--dry-run", "todo.txt"}, OptionAction::kRun, true, true, 3, ""},
      {{"zelkrun", "-v", "-v", "todo.txt"}, OptionAction::kRun, true, false, 3, ""},
      {{"zelkrun", "-n", "--", "-v"}, OptionAction::kRun, false, true, 3, ""},
      {{"zelkrun", "-n", "-", "-v"}, OptionAction::kRun, true, true, 2, ""},
      {{"zelkrun", "-n", "todo.txt", "-v"}, OptionAction::kRun, true, true, 2, ""},
      {{"zelkrun", "todo.txt", "-n", "-v"}, OptionAction::kRun, true, true, 1, ""},
      {{"zelkrun", "todo.txt", "-n"}, OptionAction::kRun, false, true, 1, ""},
      {{"zelkrun", "todo.txt", "later", "-v", "--", "-n"}, OptionAction::kRun, true, false, 1, ""},
      {{"zelkrun", "-nv", "todo.txt"}, OptionAction::kRun, true, true, 2, ""},
      {{"zelkrun", "todo.txt", "-vn"}, OptionAction::kRun, true, true, 1, ""},
      {{"zelkrun", "todo.txt", "-x"}, OptionAction::kUsageError, false, false, 1, "-x"},
      {{"zelkrun", "-nx", "todo.txt"}, OptionAction::kUsageError, false, false, 1, "-nx"},
      {{"zelkrun", "-nh", "todo.txt"}, OptionAction::kHelp, false, true, 2, ""},
      {{"zelkrun", "-v", "--help", "todo.txt"}, OptionAction::kHelp, true, false, 3, ""},
      {{"zelkrun", "-n", "--version"}, OptionAction::kVersion, false, true, 3, ""},
      {{"zelkrun", "--show-config"}, OptionAction::kShowConfig, false, false, 2, ""},
      {{"zelkrun", "--check-config", "a.cfg"}, OptionAction::kCheckConfig, false, false, 2, ""},
      {{"zelkrun", "--check-config", "--", "-a.cfg"}, OptionAction::kCheckConfig, false, false, 3, ""},
      {{"zelkrun", "a.cfg", "--check-config"}, OptionAction::kCheckConfig, false, false, 1, ""},
      {{"zelkrun", "--dry", "todo.txt"}, OptionAction::kRun, false, true, 2, ""},
      {{"zelkrun", "--verb", "--dry-r", "todo.txt"}, OptionAction::kRun, true, true, 3, ""},
      {{"zelkrun", "--h", "todo.txt"}, OptionAction::kHelp, false, false, 0, ""},
      {{"zelkrun", "--vers", "todo.txt"}, OptionAction::kVersion, false, false, 0, ""},
      {{"zelkrun", "--check", "a.cfg"}, OptionAction::kCheckConfig, false, false, 2, ""},
      {{"zelkrun", "--version", "--bogus"}, OptionAction::kVersion, false, false, 0, ""},
      {{"zelkrun", "--help", "--show-config", "--check-config"}, OptionAction::kHelp, false, false, 0, ""},
      {{"zelkrun", "--show-config", "--", "-a.cfg"},
       OptionAction::kShowConfig,
       false,
       false,
       3,
       ""},
      {{"zelkrun", "-n", "-x", "todo.txt"}, OptionAction::kUsageError, false, false, 1, "-x"},
      {{"zelkrun", "-x", "--help"}, OptionAction::kUsageError, false, false, 1, "-x"},
      {{"zelkrun", "-x"}, OptionAction::kUsageError, false, false, 1, "-x"},
      {{"zelkrun", "--dry-run=yes", "todo.txt"},
       OptionAction::kUsageError,
       false,
       false,
       1,
       "--dry-run=yes"},
      {{"zelkrun", "-H"}, OptionAction::kUsageError, false, false, 1, "-H"},
      {{"zelkrun", "---"}, OptionAction::kUsageError, false, false, 1, "---"},
      {{"zelkrun", "-V"}, OptionAction::kUsageError, false, false, 1, "-V"},
      {{"zelkrun", "--bogus", "--version"}, OptionAction::kUsageError, false, false, 1, "--bogus"},
      {{"zelkrun", "--dry-runs", "todo.txt"}, OptionAction::kUsageError, false, false, 1, "--dry-runs"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const char* arg : c.argv) line += std::string(" [") + arg + "]";
    Options options = ParseOptions(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(options.action, c.action) << line;
    EXPECT_EQ(options.verbose, c.verbose) << line;
    EXPECT_EQ(options.dryRun, c.dryRun) << line;
    if (c.action != OptionAction::kUsageError && c.action != OptionAction::kHelp &&
        c.action != OptionAction::kVersion) {
      EXPECT_EQ(options.toDoIndex, c.toDoIndex) << line;
    }
    if (!c.unknown.empty()) {
      EXPECT_EQ(options.usageError, UnknownOptionText(c.unknown)) << line;
    }
  }
}

// Each line names what is wrong, and nothing else of the command line counts.
TEST(ParseOptions, ActionsThatExcludeEachOtherAndAmbiguousStartsAreUsageErrors) {
  const std::string help = "; 'zelkrun --help' shows the options.\n";
  struct Case {
    std::vector<const char*> argv;
    std::string error;
  };
  const Case cases[] = {
      {{"zelkrun", "--show-config", "--check-config"},
       "zelkrun: --show-config and --check-config exclude each other" + help},
      {{"zelkrun", "--check-config", "a.cfg", "--show-config"},
       "zelkrun: --check-config and --show-config exclude each other" + help},
      {{"zelkrun", "-n", "--check-config", "a.cfg"},
       "zelkrun: --dry-run and --check-config exclude each other" + help},
      {{"zelkrun", "--show-config", "-v"},
       "zelkrun: --show-config and --verbose exclude each other" + help},
      {{"zelkrun", "-vn", "--show-config"},
       "zelkrun: --verbose and --show-config exclude each other" + help},
      {{"zelkrun", "--check-config", "a.cfg", "b"},
       "zelkrun: --check-config reads one configuration file, not both 'a.cfg' and 'b'" + help},
      {{"zelkrun", "--check-config", "a.cfg", "b\x1b[2J"},
       "zelkrun: --check-config reads one configuration file, not both 'a.cfg' and 'b\\033[2J'" +
           help},
      {{"zelkrun", "--ver\a"}, "zelkrun: unknown option '--ver\\007'" + help},
      {{"zelkrun", "--show-config", "a.cfg", "--", "-b"},
       "zelkrun: --show-config reads one configuration file, not both 'a.cfg' and '-b'" + help},
      {{"zelkrun", "--ver", "todo.txt"},
       "zelkrun: ambiguous option '--ver', which may be '--version', '--verbose'" + help},
      {{"zelkrun", "--", "--help", "--v"},
       ""},
      {{"zelkrun", "todo.txt", "--v", "--help"},
       "zelkrun: ambiguous option '--v', which may be '--version', '--verbose'" + help},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const char* arg : c.argv) line += std::string(" [") + arg + "]";
    Options options = ParseOptions(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(options.action, c.error.empty() ? OptionAction::kRun : OptionAction::kUsageError)
        << line;
    EXPECT_EQ(options.usageError, c.error) << line;
  }
}

TEST(ParseOptions, NoArgumentVectorAtAllIsARunWithoutToDoFile) {
  const char* const* none = nullptr;
  Options options = ParseOptions(0, none);
  EXPECT_EQ(options.action, OptionAction::kRun);
  EXPECT_EQ(options.toDoIndex, 1);
}

TEST(OptionTexts, NameTheVersionTheUsageAndTheUnknownOption) {
  // With a start position of 0, rfind can match only at the beginning, so a result of 0 means that
  // the text starts with this line. The version number is part of it and has to be changed here
  // together with the build's.
  EXPECT_EQ(VersionText().rfind("zelkrun 2.1\n", 0), 0u) << VersionText();
  // Only the two usage lines are fixed; the rest of the help can be reworded without touching this
  // test.
  EXPECT_EQ(HelpText().rfind("Usage: zelkrun [--dry-run] [--verbose] [--] TODO-FILE\n"
                             "       zelkrun --show-config [CONFIG-FILE]\n",
                             0),
            0u);
  EXPECT_EQ(UnknownOptionText("-x"),
            "zelkrun: unknown option '-x'; 'zelkrun --help' shows the options.\n");
}

}  // namespace
