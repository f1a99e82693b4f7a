#include "tables/plain_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/row_table.h"
#include "tables/scramble.h"

namespace {

std::vector<std::string> Scrambled(std::vector<std::string> lines) {
  for (std::string& line : lines) ScrambleLine(&line);
  return lines;
}

std::optional<int> PlainLineOf(const std::vector<std::string>& stored) {
  std::string bytes;
  for (const std::string& line : stored) bytes += line + "\r\n";
  return PlainTextDefinitionLine(bytes, TableOfText(bytes, LineCoding::kScrambled));
}

TEST(PlainConfig, APlainTextFileIsToldFromAScrambledOne) {
  const std::vector<std::string> config = {"# video", "Definition,video,variant,program",
                                           "video,default,video"};
  struct Case {
    const char* what;
    std::vector<std::string> stored;
    std::optional<int> line;
  };
  const Case cases[] = {
      {"written as plain text", config, 2},
      {"scrambled", Scrambled(config), std::nullopt},
      {"no Definition row either way", {"a,b", "c"}, std::nullopt},
      {"empty", {}, std::nullopt},
      {"a Definition row each way: a scrambled file",
       {Scrambled({"Definition,x"})[0], "Definition,y"},
       std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainLineOf(c.stored), c.line) << c.what;
}

}  // namespace
