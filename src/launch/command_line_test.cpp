/*
 * Checks SplitCommandLine against one table of parameter strings and the arguments each must give.
 * On every platform the splitter is compared with the table; on Windows it is compared as well
 * with CommandLineToArgvW, run on the same strings, so a wrong entry in the table shows up there
 * too. A case added to the table therefore has to follow the system parser, not the C runtime's.
 */
#include "launch/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>
#endif

namespace {

using Args = std::vector<std::string>;

struct Case {
  std::string parameters;
  Args expected;
};

// Raw strings keep the backslashes and quotes of each case as the parser sees them.
const std::vector<Case>& Cases() {
  // In the case """a b" the first quote opens, the next two give one literal quote and close the
  // part, so the blank after a separates; the last quote opens a part that adds nothing to b.
  static const std::vector<Case> cases = {
      {"", {}},
      {" \t  ", {}},
      {" -s 2 -r 30", {"-s", "2", "-r", "30"}},
      {"--size=2 30", {"--size=2", "30"}},
      {"a\tb  \t c", {"a", "b", "c"}},
      {"a\rb\nc\vd", {"a\rb\nc\vd"}},  // only blank and tab separate
      {"$(touch x) ;|&<>*?%PATH%'`", {"$(touch", "x)", ";|&<>*?%PATH%'`"}},
      {R"("a b" c)", {"a b", "c"}},
      {R"(a"b c"d)", {"ab cd"}},
      {R"("")", {""}},
      {R"(a "" b "")", {"a", "", "b", ""}},
      {R"("unterminated  quote )", {"unterminated  quote "}},
      {R"(a\b a\\b \)", {R"(a\b)", R"(a\\b)", R"(\)"}},
      {R"(\")", {R"(")"}},
      {R"(a\"b)", {R"(a"b)"}},
      {R"(a\\"b c" d)", {R"(a\b c)", "d"}},
      {R"(a\\\"b)", {R"(a\"b)"}},
      {R"(a\\\\"b c" d e)", {R"(a\\b c)", "d", "e"}},
      {R"("ab\"c" "\\" d)", {R"(ab"c)", R"(\)", "d"}},
      {R"(a\\\b d"e f"g h)", {R"(a\\\b)", "de fg", "h"}},
      {R"(a\\\"b c d)", {R"(a\"b)", "c", "d"}},
      {R"("a\" b")", {R"(a" b)"}},
      // "" inside a quoted part: a literal quote, and the part is closed.
      {R"(a"b"" c d)", {R"(ab")", "c", "d"}},
      {R"("a""b")", {R"(a"b)"}},
      {R"("a""b c")", {R"(a"b)", "c"}},
      {R"("""")", {R"(")"}},
      {R"("""a b")", {R"("a)", "b"}},
      {R"("""""" x)", {R"("")", "x"}},
      {R"(\"" a b)", {R"(" a b)"}},
      {R"(a\""" b)", {R"(a")", "b"}},
  };
  return cases;
}

TEST(SplitCommandLine, MicrosoftRuntimeRules) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE("parameters <" + c.parameters + ">");
    EXPECT_EQ(SplitCommandLine(c.parameters), c.expected);
  }
}

#ifdef _WIN32
std::wstring Widened(const std::string& text) {
  // A first call with no buffer returns the length needed. The byte count is passed in place of
  // -1, so no terminating NUL is counted.
  int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string Narrowed(const wchar_t* wide) {
  int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
  text.pop_back();  // the terminating NUL
  return text;
}

// The arguments that the system's own parser finds after a program name.
Args SystemSplit(const std::string& parameters) {
  int count = 0;
  // The parser reads the first word as the program name, by rules of its own, so a dummy name
  // stands first and the loop starts at 1.
  LPWSTR* argv = CommandLineToArgvW(Widened("dummy " + parameters).c_str(), &count);
  Args args;
  for (int i = 1; argv != nullptr && i < count; ++i) args.push_back(Narrowed(argv[i]));
  // One block holds the pointers and the strings, and Narrowed has copied what is needed, so a
  // single LocalFree releases it all.
  LocalFree(argv);
  return args;
}

TEST(SplitCommandLine, AgreesWithTheSystemParser) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE("parameters <" + c.parameters + ">");
    EXPECT_EQ(SplitCommandLine(c.parameters), SystemSplit(c.parameters));
  }
}
#endif

}  // namespace
