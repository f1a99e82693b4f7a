// The Windows splitting of a parameter string on any text, and a round trip:
// the arguments it gives, each quoted as a Windows program quotes an argument
// for its child, must split back into the same arguments. The program has no
// quoting of its own (the parameter string is handed over as it is), so the
// quoting here is the test runner's, by the C runtime's rules.
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "launch/command_line.h"
#include "quoted_argument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view parameters = InputText(data, size);
  std::vector<std::string> args = SplitCommandLine(parameters);
  if (parameters.find_first_not_of(" \t") == std::string_view::npos) {
    FuzzCheck(args.empty(), "blanks and tabs alone give no argument");
  }
  std::string joined;
  for (const std::string& arg : args) {
    if (!joined.empty()) joined.push_back(' ');
    joined += QuotedArgument(arg);
  }
  FuzzCheck(SplitCommandLine(joined) == args, "quoted arguments split back into themselves");
  return 0;
}
