// The examples of docs/formats.md: the document quotes each file of
// examples/formats verbatim, and each to-do file there does what the
// document says when zelkrun runs it.
//
// For an example NAME.todo, the files beside it say what the run gives:
// - NAME.params: one line per field of the application-list row, in order:
//   the parameter string in single quotes for an application that starts,
//   "not started" for one that does not;
// - NAME.log: lines that stand together in the debug log;
// - NAME.copy: what the decoded copy zelkconfDECOD.txt holds;
// - NAME.args: one line per application that starts, in the order of
//   NAME.params, with the arguments the program receives, each in brackets
//   (without it, the parameter string split at its blanks);
// - NAME.warnings: what a dry run of NAME.todo, named so in the working
//   folder, writes on standard error, and the run too;
// - NAME.err: what the run writes on standard error, its warnings included;
// - NAME.check: what --check-config writes of the configuration that
//   NAME.todo uses (its configfile row's, else the default one); without it,
//   nothing.
#include <algorithm>
#include <regex>
#include <sstream>

#include "e2e_fixture.h"

namespace {

const fs::path kExampleDir = fs::path(ZELKRUN_SOURCE_DIR) / "examples" / "formats";
const fs::path kDocument = fs::path(ZELKRUN_SOURCE_DIR) / "docs" / "formats.md";

// Every example program is called video and lives in the install folder.
const char* const kProgram = "video";

struct Example {
  std::string todo;
  std::vector<std::string> before;  // examples that set up its configuration, run first
  int status = 0;
};

const Example kExamples[] = {
    {"video.todo", {}},
    {"decoded.todo", {"video.todo"}},
    {"switches.todo", {"video.todo"}},
    {"delspace.todo", {"video.todo"}},
    {"novalue.todo", {"video.todo"}},
    {"lines.todo", {"video.todo"}},
    {"notfound.todo", {"video.todo"}, 3},
    {"meeting.todo", {"meeting-setup.todo"}},
    {"greet.todo", {}},
    {"quoting.todo", {"greet.todo"}},
    {"checked.todo", {}},
};

void PrintTo(const Example& example, std::ostream* out) {
  *out << example.todo;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// The arguments of each line of a NAME.args file: "[a b] [c]" gives a b and c.
std::vector<std::vector<std::string>> BracketedArgs(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  const std::regex argument("\\[([^\\]]*)\\]");
  for (const std::string& line : Lines(text)) {
    std::vector<std::string> args;
    for (auto match = std::sregex_iterator(line.begin(), line.end(), argument);
         match != std::sregex_iterator(); ++match) {
      args.push_back((*match)[1]);
    }
    lines.push_back(args);
  }
  return lines;
}

std::string Stem(const std::string& todo) {
  return todo.substr(0, todo.size() - std::string(".todo").size());
}

// The file the debug log ends up in: the logfile row's, relative to the
// working folder, or the default log.
fs::path LogPathOf(const std::string& todoText, const fs::path& work, const fs::path& fallback) {
  for (const std::string& line : Lines(todoText)) {
    if (line.rfind("logfile,", 0) == 0) return work / line.substr(8);
  }
  return fallback;
}

// The --check-config arguments for the configuration that a to-do file
// uses: the path of its last configfile row, or none for the default one.
std::vector<std::string> CheckConfigArgs(const std::string& todoText) {
  std::vector<std::string> args = {"--check-config"};
  for (const std::string& line : Lines(todoText)) {
    if (line.rfind("configfile,", 0) == 0) args = {"--check-config", line.substr(11)};
  }
  return args;
}

class FormatsExample : public ZelkrunTest, public ::testing::WithParamInterface<Example> {
 protected:
  void SetUp() override {
    ZelkrunTest::SetUp();
    InstallClient(kProgram);
  }
  ProcessResult RunExample(const std::string& name) {
    fs::copy_file(kExampleDir / name, work / name, fs::copy_options::overwrite_existing);
    return Run({(work / name).string()});
  }
};

void ExpectLaunches(const std::vector<std::string>& params,
                    const std::vector<std::vector<std::string>>& args, const std::string& log,
                    const std::vector<ClientRecord>& records, const std::string& installPrefix,
                    const fs::path& install) {
  std::vector<std::vector<std::string>> expectedArgs;
  std::size_t at = 0;
  int notStarted = 0;
  for (const std::string& line : params) {
    if (line == "not started") {
      ++notStarted;
      continue;
    }
    ASSERT_GE(line.size(), 2u);
    std::string parameters = line.substr(1, line.size() - 2);
    std::string launchLine =
        Crlf("\n I am going to launch: '" + std::string(kProgram) + "' from directory '" +
             installPrefix + "' with these parameters: '" + parameters + "'.\n\n");
    std::size_t found = log.find(launchLine, at);
    EXPECT_NE(found, std::string::npos) << "no launch with '" << parameters << "' in\n" << log;
    if (found != std::string::npos) at = found + launchLine.size();
    const std::size_t started = expectedArgs.size();
    expectedArgs.push_back(args.empty() ? Words(parameters) : args.at(started));
  }
  std::size_t notFound = 0;
  for (std::size_t pos = log.find("I couldn't start application"); pos != std::string::npos;
       pos = log.find("I couldn't start application", pos + 1)) {
    ++notFound;
  }
  EXPECT_EQ(notFound, static_cast<std::size_t>(notStarted));
  std::vector<std::vector<std::string>> gotArgs;
  for (const ClientRecord& record : records) {
    gotArgs.push_back(record.args);
    EXPECT_TRUE(fs::equivalent(record.cwd, install)) << record.cwd;
  }
  std::sort(expectedArgs.begin(), expectedArgs.end());
  std::sort(gotArgs.begin(), gotArgs.end());
  EXPECT_EQ(gotArgs, expectedArgs);
}

TEST_P(FormatsExample, DoesWhatTheDocumentSays) {
  const Example& example = GetParam();
  for (const std::string& before : example.before) {
    ProcessResult setup = RunExample(before);
    ASSERT_EQ(setup.exitStatus, 0) << before << ": " << setup.out << setup.err;
    ASSERT_EQ(setup.out, "") << before;
  }
  ProcessResult result = RunExample(example.todo);
  EXPECT_EQ(result.exitStatus, example.status);
  EXPECT_EQ(result.out, "");
  const std::string stem = Stem(example.todo);
  // The document shows the paths on standard error relative to the install
  // and the working folders.
  std::string err = result.err;
  for (const std::string& prefix : {InstallPrefix(), (work / "").string()}) {
    for (std::size_t at = err.find(prefix); at != std::string::npos; at = err.find(prefix, at)) {
      err.erase(at, prefix.size());
    }
  }
  fs::path errFile = kExampleDir / (stem + ".err");
  if (!fs::exists(errFile)) errFile = kExampleDir / (stem + ".warnings");
  EXPECT_EQ(err, fs::exists(errFile) ? ConsoleText(ReadBytes(errFile)) : "");

  std::string todoText = ReadBytes(kExampleDir / example.todo);
  std::string log = ReadBytes(LogPathOf(todoText, work, DebugPath()));
  EXPECT_NE(log.find(Crlf(" Outside main.\n")), std::string::npos) << log;

  std::vector<std::string> params;
  if (fs::exists(kExampleDir / (stem + ".params"))) {
    params = Lines(ReadBytes(kExampleDir / (stem + ".params")));
  }
  std::size_t started = static_cast<std::size_t>(std::count_if(
      params.begin(), params.end(), [](const std::string& line) { return line != "not started"; }));
  std::vector<ClientRecord> records =
      started == 0 ? Records(kProgram) : WaitForRecords(kProgram, started);
  std::vector<std::vector<std::string>> args;
  if (fs::exists(kExampleDir / (stem + ".args"))) {
    args = BracketedArgs(ReadBytes(kExampleDir / (stem + ".args")));
    EXPECT_EQ(args.size(), started);
  }
  ExpectLaunches(params, args, log, records, InstallPrefix(), install);

  if (fs::exists(kExampleDir / (stem + ".log"))) {
    std::string lines = ReadBytes(kExampleDir / (stem + ".log"));
    EXPECT_NE(log.find(Crlf(lines)), std::string::npos) << lines << "\nnot in\n" << log;
  }
  if (fs::exists(kExampleDir / (stem + ".copy"))) {
    EXPECT_EQ(ReadBytes(install / "zelkconfDECOD.txt"),
              Crlf(ReadBytes(kExampleDir / (stem + ".copy"))));
  }
  if (fs::exists(kExampleDir / (stem + ".warnings"))) {
    ProcessResult dry = Run({"--dry-run", example.todo});
    EXPECT_EQ(dry.exitStatus, 0) << dry.out;
    EXPECT_EQ(dry.err, ConsoleText(ReadBytes(kExampleDir / (stem + ".warnings"))));
  }
  std::string findings;
  if (fs::exists(kExampleDir / (stem + ".check"))) {
    findings = ReadBytes(kExampleDir / (stem + ".check"));
  }
  ProcessResult checked = Run(CheckConfigArgs(todoText));
  EXPECT_EQ(checked.exitStatus, findings.empty() ? 0 : 1);
  EXPECT_EQ(checked.out, ConsoleText(findings));
  EXPECT_EQ(checked.err, "");
}

std::string ExampleName(const ::testing::TestParamInfo<Example>& info) {
  std::string name = Stem(info.param.todo);
  name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
  return name;
}

INSTANTIATE_TEST_SUITE_P(Examples, FormatsExample, ::testing::ValuesIn(kExamples), ExampleName);

// The document shows a file as a line "<!-- example: NAME -->" followed by a
// fenced block that holds the file's text.
TEST(FormatsDocument, QuotesEveryExampleFileVerbatim) {
  std::string document = ReadBytes(kDocument);
  ASSERT_FALSE(document.empty()) << kDocument;
  const std::regex quote("<!-- example: ([A-Za-z.-]+) -->\n```text\n");
  std::vector<std::string> quoted;
  for (auto match = std::sregex_iterator(document.begin(), document.end(), quote);
       match != std::sregex_iterator(); ++match) {
    std::string name = (*match)[1];
    std::size_t start = static_cast<std::size_t>(match->position(0) + match->length(0));
    std::size_t end = document.find("\n```\n", start);
    ASSERT_NE(end, std::string::npos) << name;
    std::string text = document.substr(start, end + 1 - start);
    EXPECT_TRUE(fs::exists(kExampleDir / name)) << name;
    EXPECT_EQ(text, ReadBytes(kExampleDir / name)) << name;
    quoted.push_back(name);
  }
  for (const auto& entry : fs::directory_iterator(kExampleDir)) {
    std::string name = entry.path().filename().string();
    EXPECT_NE(std::find(quoted.begin(), quoted.end(), name), quoted.end())
        << name << " is not quoted in " << kDocument;
  }
  for (const Example& example : kExamples) {
    EXPECT_TRUE(fs::exists(kExampleDir / example.todo)) << example.todo;
  }
}

}  // namespace
