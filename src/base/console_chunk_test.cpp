#include "base/console_chunk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// U+1F600, one character in two UTF-16 units.
const std::u16string kPair = u"\U0001F600";

// Cuts text as the console writes do and gives the length of each part.
std::vector<std::size_t> Parts(std::u16string_view text) {
  std::vector<std::size_t> parts;
  while (!text.empty()) {
    std::size_t count = ConsoleChunkLength(text);
    if (count == 0) break;
    parts.push_back(count);
    text.remove_prefix(count);
  }
  return parts;
}

TEST(ConsoleChunkLength, KeepsASurrogatePairAtTheBoundaryInOneWrite) {
  using Lengths = std::vector<std::size_t>;
  struct Case {
    std::u16string text;
    Lengths parts;
  };
  const Case cases[] = {
      {u"", {}},
      {std::u16string(8192, u'a'), {8192}},
      {std::u16string(8193, u'a'), {8192, 1}},
      // The pair's first half would be the last unit of the first write.
      {std::u16string(8191, u'a') + kPair + u"b", {8191, 3}},
      // The pair ends the first write whole, or begins the second.
      {std::u16string(8190, u'a') + kPair + u"b", {8192, 1}},
      {std::u16string(8192, u'a') + kPair, {8192, 2}},
      // And again at the second boundary.
      {std::u16string(8191, u'a') + kPair + std::u16string(8189, u'c') + kPair,
       {8191, 8191, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parts(c.text), c.parts) << "length " << c.text.size();
  }
}

}  // namespace
