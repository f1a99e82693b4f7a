#include "base/shown_text.h"

#include <cstdarg>

#include <gtest/gtest.h>

#include <string>

#include "base/formatted_text.h"

namespace {

TEST(ShownText, ControlCharactersAreEscapedAndEverythingElseStays) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"", ""},
      {"C:\\Apps\\video.exe --size=2", "C:\\Apps\\video.exe --size=2"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
      {"a\tb", "a\\tb"},
      {"line\nfeed", "line\\nfeed"},
      {"cr\r", "cr\\r"},
      {"\x1b]0;title\x07", "\\033]0;title\\007"},
      {std::string("nul\0x", 5), "nul\\000x"},
      {"\x1f\x7f", "\\037\\177"},
      {" !~", " !~"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownText(c.text), c.shown) << c.shown;
}

std::string Shown(const char* format, ...) ZELK_PRINTF(1, 2);
std::string Shown(const char* format, ...) {
  FormattedText formatted;
  va_list args;
  va_start(args, format);
  FormatShownText(&formatted, format, args);
  va_end(args);
  return std::string(formatted.text);
}

// The format's own line ends stay; only what the arguments bring is escaped,
// and every other conversion comes out as printf gives it.
TEST(ShownText, FormattedTextEscapesTheStringArgumentsOnly) {
  EXPECT_EQ(Shown("zelkrun: %s: '%s': %s\n", "doing", "a\nb\x1b]0;x\x07", "why"),
            "zelkrun: doing: 'a\\nb\\033]0;x\\007': why\n");
  EXPECT_EQ(Shown("%d of %d, %5s|%-4s|%.2s %%", 3, -4, "ab", "c", "xyz"),
            "3 of -4,    ab|c   |xy %");
  EXPECT_EQ(Shown("%ld %lld %u %x %c%c", 8L, 9LL, 10u, 255u, 'a', '\t'), "8 9 10 ff a\\t");
  EXPECT_EQ(Shown("no conversion\n"), "no conversion\n");
  const std::string longName(600, 'n');
  EXPECT_EQ(Shown("'%s'", longName.c_str()), "'" + longName + "'");
}

}  // namespace
