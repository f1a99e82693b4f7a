// Names beyond ASCII, seen from outside: an install folder, to-do,
// configuration and log paths, an executable and a parameter value holding
// é, Ж and €, written by zelkrun in UTF-8 and reached under that name. On
// Windows the same cases run under two ANSI code pages (1252 by default,
// 1251 in their second registration), neither of which holds all three.
#include <cstdlib>
#include <string_view>

#include "e2e_fixture.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::string Utf8(std::u8string_view text) {
  return std::string(text.begin(), text.end());
}

const std::string kSep(1, static_cast<char>(fs::path::preferred_separator));
const std::string kValue = Utf8(u8"é-Ж-€");

// The ANSI code page this registration is meant to run under, 0 where there
// is none: Wine's for the locale that the registration names (ru_RU gives
// 1251, no locale 1252).
unsigned ExpectedCodePage() {
#ifdef _WIN32
  const char* locale = std::getenv("LC_ALL");
  return locale != nullptr && std::string_view(locale).starts_with("ru_RU") ? 1251 : 1252;
#else
  return 0;
#endif
}

unsigned CodePage() {
#ifdef _WIN32
  return GetACP();
#else
  return 0;
#endif
}

class Unicode : public ZelkrunTest {
 protected:
  void SetUp() override {
    ZelkrunTest::SetUp();
    ASSERT_EQ(CodePage(), ExpectedCodePage()) << "this registration runs on the wrong code page";
    home = root / U8Path(Utf8(u8"Zé-Жelk-€"));
    fs::create_directories(home);
    fs::copy_file(ZelkrunPath(), home / ZelkrunPath().filename());
    homePrefix = U8String(home) + kSep;
    client = homePrefix + clientName + ExeSuffix();
    fs::copy_file(U8Path(InstallClient("client")), U8Path(client));
  }

  std::string WorkPath(std::u8string_view name) const { return U8String(work) + kSep + Utf8(name); }

  // Runs the copy in home by its full UTF-8 path from the working folder.
  ProcessResult RunHome(const std::vector<std::string>& args) {
    std::vector<std::string> argv{homePrefix + "zelkrun" + ExeSuffix()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(U8Path(argv[0]), argv, work, root);
  }

  // Checks that the client was started once more, in home, with args.
  void ExpectClientStarted(std::size_t count, const std::vector<std::string>& args) {
    std::vector<ClientRecord> records = WaitForRecords(clientName, count, home);
    ASSERT_EQ(records.size(), count);
    bool found = false;
    for (const ClientRecord& record : records) {
      found = found || record.args == args;
      EXPECT_TRUE(fs::equivalent(U8Path(record.cwd), home)) << record.cwd;
      EXPECT_EQ(static_cast<unsigned>(record.acp), ExpectedCodePage());
    }
    EXPECT_TRUE(found);
  }

  // The launch line of the client with parameters prefix followed by the value.
  std::string LaunchLine(const std::string& prefix) const {
    return "\n I am going to launch: '" + client + "' from directory '" + homePrefix +
           "' with these parameters: '" + prefix + kValue + "'.\n\n";
  }

  fs::path home;           // the install folder of the run, named with é, Ж and €
  std::string homePrefix;  // its UTF-8 path with a trailing separator: ZELKPATH
  std::string clientName = Utf8(u8"client-éЖ€");
  std::string client;  // the executable that the configuration names
};

TEST_F(Unicode, RunLogsRebuildsDecodesSwitchesTheLogAndStartsTheApplication) {
  const std::string config = WorkPath(u8"conf-éЖ€.cfg");
  const std::string log = WorkPath(u8"log-éЖ€.txt");
  const std::vector<std::string> defaultConfig{Utf8(u8"# default: é Ж €"),
                                               "Definition,app,variant,program,value"};
  WriteConfig(defaultConfig, home / "zelkconf.txt");
  WriteConfig({"Definition,app,variant,program,value", "app,default," + client + ",-v"},
              U8Path(config));
  const std::vector<std::string> block{"Definition,app,variant,program,value",
                                       "app,default," + client + ",--value="};
  const std::string todo = WorkPath(u8"todo-éЖ€.txt");
  WriteBytes(U8Path(todo), "logfile," + log + "\nconfigfile," + config +
                               "\nstart\napp\napp,default,value " + kValue +
                               "\ndecryptConfigurationFile\nconfigure\n" + block[0] + "\n" +
                               block[1] + "\nENDconfigure\n");
  ProcessResult result = RunHome({todo});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  ExpectClientStarted(1, {"-v", kValue});
  const std::string debugPath = homePrefix + "zelklog.txt";
  EXPECT_FALSE(fs::exists(U8Path(debugPath)));
  EXPECT_EQ(ReadBytes(U8Path(log)),
            LogHead(debugPath) + LinesToLogSwitch() +
                Crlf(" I am going to delete the DEBUGFILE\n command = 'del " + debugPath +
                     "'\n DEBUGFILE deleted\n Outside NewLogFile.\n\n Config File = '" + config +
                     "'\n\n") +
                ConfigReadLines(config) +
                Crlf("\n We want to start some applications:\n\n We want to start 'app'.\n\n"
                     " Inside Launch.\n" +
                     LaunchLine(" -v ") +
                     " Outside Launch.\n"
                     "\n We want to make a copy of the configuration file, decrypted.\n\n"
                     " Inside DecodConfigFile.\n Outside DecodConfigFile.\n"
                     "\n We want to rebuild the ZELK config file.\n\n"
                     " Inside Reconfig.\n Outside Reconfig.\n") +
                EndLines());
  EXPECT_EQ(ReadBytes(home / "zelkconfDECOD.txt"),
            Crlf(defaultConfig[0] + "\n" + defaultConfig[1] + "\n"));
  EXPECT_EQ(ReadBytes(U8Path(config)), ScrambledConfig(block));

  // The rebuilt configuration is read back under its name.
  const std::string again = WorkPath(u8"again-€.txt");
  WriteBytes(U8Path(again),
             "configfile," + config + "\nstart\napp\napp,default,value " + kValue + "\n");
  result = RunHome({again});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  ExpectClientStarted(2, {"--value=" + kValue});
  std::string secondLog = ReadBytes(U8Path(debugPath));
  EXPECT_EQ(secondLog.rfind(LogHead(debugPath), 0), 0u) << secondLog;
  EXPECT_NE(secondLog.find(Crlf(LaunchLine(" --value="))), std::string::npos) << secondLog;
}

TEST_F(Unicode, ConsoleMessagesCarryTheNamesInUtf8AsTheLogDoes) {
  const std::string zelkrun = homePrefix + "zelkrun" + ExeSuffix();
  ProcessResult result = RunHome({});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, ConsoleText(UsageText(zelkrun)));
  // Without a to-do file no log is opened.
  EXPECT_FALSE(fs::exists(home / "zelklog.txt"));

  fs::create_directory(home / "zelklog.txt");
  const std::string todo = WorkPath(u8"todo-éЖ€.txt");
  WriteBytes(U8Path(todo), "version\n");
  result = RunHome({todo});
  EXPECT_EQ(result.exitStatus, 3);  // without its log
  EXPECT_EQ(result.out,
            ConsoleText(" Cannot open default debug file '" + homePrefix +
                        "zelklog.txt' for writting.\n argv[0] = '" + zelkrun + "'.\n ZELKPATH = '" +
                        homePrefix + "'.\n DEBUGFILE = 'zelklog.txt'.\n"));
}

// A name in a to-do file that is not UTF-8 (here a Latin-1 é, byte E9) names
// no file on Windows; it must not reach a file whose name only looks like it:
// é in UTF-8, the replacement character, or what byte E9 is in code page 1251.
// text's UTF-16 bytes, in the byte order asked, after the byte-order mark.
std::string Utf16File(std::u16string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// As Windows editors save a to-do file: with a UTF-8 byte-order mark, or as
// UTF-16 with its mark. Each is read as its text in UTF-8, by every reader
// of the file: the table, the rebuild and the dry run.
TEST_F(Unicode, ToDoFileWithAByteOrderMarkIsReadAsItsText) {
  const std::string client = InstallClient("client");
  const std::u16string text =
      u"configure\r\nDefinition,video,variant,program,size\r\nvideo,default,client,-s\r\n"
      u"ENDconfigure\r\nstart\r\nvideo\r\nvideo,default,size \u00e9-\u0416-\u20ac-\U0001F600\r\n";
  const std::string value = Utf8(u8"é-Ж-€-\U0001F600");
  const std::string utf8 = Utf8(u8"configure\r\nDefinition,video,variant,program,size\r\n"
                                u8"video,default,client,-s\r\nENDconfigure\r\nstart\r\nvideo\r\n"
                                u8"video,default,size é-Ж-€-\U0001F600\r\n");
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8},
      {"UTF-16 little endian", Utf16File(text, false)},
      {"UTF-16 big endian", Utf16File(text, true)},
  };
  int started = 0;
  for (const Case& c : cases) {
    WriteConfig({"Definition,video,variant,program,size", "video,default,client,-t"});
    const std::string todo = (work / "marked.todo").string();
    WriteBytes(todo, c.bytes);
    ProcessResult dry = Run({"-n", todo});
    EXPECT_EQ(dry.exitStatus, 0) << c.what << dry.err;
    EXPECT_EQ(dry.err, "") << c.what;
    EXPECT_NE(dry.out.find(ConsoleText("1 of 1 applications would start\n")), std::string::npos)
        << c.what << dry.out;
    ProcessResult result = Run({todo});
    EXPECT_EQ(result.exitStatus, 0) << c.what << result.err;
    EXPECT_EQ(result.err, "") << c.what;
    // Started with the configuration as it was; the block stored after.
    std::vector<ClientRecord> records = WaitForRecords("client", ++started);
    ASSERT_EQ(records.size(), static_cast<std::size_t>(started)) << c.what;
    EXPECT_EQ(records.back().args, (std::vector<std::string>{"-t", value})) << c.what;
    EXPECT_EQ(ReadBytes(install / "zelkconf.txt"),
              ScrambledConfig({"Definition,video,variant,program,size", "video,default,client,-s"}))
        << c.what;
  }

  // Not UTF-16 after all: an odd number of bytes, a lone surrogate.
  for (const std::string& bytes :
       {Utf16File(u"version\r\n", false) + "x", Utf16File(u"version\xD800\r\n", true)}) {
    const std::string todo = (work / "broken.todo").string();
    WriteBytes(todo, bytes);
    const std::string err = ConsoleText("zelkrun: reading the to-do file: '" + todo +
                                        "': Not valid UTF-16, which its byte-order mark says it is\n");
    ProcessResult result = Run({todo});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, ConsoleText(" Cannot open file in Open2DoFile.\n"));
    EXPECT_EQ(result.err, err);
    EXPECT_EQ(Log().find("Version"), Log().rfind("Version")) << Log();  // the banner's only
    ProcessResult dry = Run({"-n", todo});
    EXPECT_EQ(dry.exitStatus, 1);
    EXPECT_EQ(dry.err, err);
  }
}

TEST_F(Unicode, NameThatIsNotUtf8ReachesNoLookAlikeFile) {
  for (std::u8string_view lookAlike : {u8"conf-é.cfg", u8"conf-\uFFFD.cfg", u8"conf-й.cfg"}) {
    WriteConfig({"Definition,app,variant,program,value", "app,default," + client + ",-v"},
                U8Path(WorkPath(lookAlike)));
  }
  const std::string latin1 = U8String(work) + kSep + "conf-\xE9.cfg";
  const std::string todo = WorkPath(u8"todo-éЖ€.txt");
  WriteBytes(U8Path(todo),
             "configfile," + latin1 + "\nstart\napp\napp,default,value " + kValue + "\n");
  ProcessResult result = RunHome({todo});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, ConsoleText(" Cannot open configFile in OpenConfigFile.\n"));
  EXPECT_NE(ReadBytes(home / "zelklog.txt")
                .find(Crlf("\n Unable to open configFile = '" + latin1 + "' in OpenConfigFile.\n")),
            std::string::npos);
  EXPECT_TRUE(Records(clientName, home).empty());
}

}  // namespace
