// The Windows splitting of a parameter string on any text, and a round trip:
// the arguments it gives, each quoted as a Windows program quotes an argument
// for its child, must split back into the same arguments. The program has no
// quoting of its own (the parameter string is handed over as it is), so the
// quoting here is the usual one of the C runtime's rules.
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "launch/command_line.h"

namespace {

// Quotes arg so that the splitting gives it back as one argument: backslashes
// are doubled only where a double quote follows them.
std::string Quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"')
      quoted.append(backslashes * 2 + 1, '\\');
    else
      quoted.append(backslashes, '\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, '\\');
  quoted.push_back('"');
  return quoted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view parameters = InputText(data, size);
  std::vector<std::string> args = SplitCommandLine(parameters);
  if (parameters.find_first_not_of(" \t") == std::string_view::npos) {
    FuzzCheck(args.empty(), "blanks and tabs alone give no argument");
  }
  std::string joined;
  for (const std::string& arg : args) {
    if (!joined.empty()) joined.push_back(' ');
    joined += Quoted(arg);
  }
  FuzzCheck(SplitCommandLine(joined) == args, "quoted arguments split back into themselves");
  return 0;
}
