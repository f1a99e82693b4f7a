#include "launch/batch_parameters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BatchParameters, BatchProgramsAreTheBatAndCmdFilesInAnyCase) {
  for (const char* path : {"app.bat", "C:\\Apps\\app.BAT", "run.cmd", "D:/x/Run.Cmd"}) {
    EXPECT_TRUE(IsBatchProgram(path)) << path;
  }
  for (const char* path : {"app.exe", "app", "app.bat.exe", "C:\\x.bat\\app.com", ".bat",
                           "app.bats", "app.cm"}) {
    EXPECT_FALSE(IsBatchProgram(path)) << path;
  }
}

TEST(BatchParameters, EveryCharacterTheInterpreterObeysIsFoundWherePlainValuesPass) {
  struct Case {
    std::string parameters;
    std::optional<char> obeyed;
  };
  const Case cases[] = {
      {"", std::nullopt},
      {" --name=alice -s 2", std::nullopt},
      {" \"quoted value\" /x:1 C:\\dir\\file.txt #! = ; , ( ) ! ' ` $ ~", std::nullopt},
      {" --name=x&echo\tINJECTED>pwned.txt", '&'},
      {" a|b", '|'},
      {" <in", '<'},
      {" >out", '>'},
      {" ^x", '^'},
      {" %PATH%", '%'},
      {" a\tb", '\t'},
      {" a\rb", '\r'},
      {" a\nb", '\n'},
      {" x>y&z", '>'},  // the first of them
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharacterBatchWouldObey(c.parameters), c.obeyed) << c.parameters;
  }
}

TEST(BatchParameters, ACharacterIsNamedSoThatTheMessageStaysOneLine) {
  EXPECT_EQ(CharacterName('&'), "'&'");
  EXPECT_EQ(CharacterName('%'), "'%'");
  EXPECT_EQ(CharacterName('\t'), "tab");
  EXPECT_EQ(CharacterName('\r'), "carriage return");
  EXPECT_EQ(CharacterName('\n'), "line feed");
}

}  // namespace
