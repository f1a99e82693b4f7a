// The configuration rebuilt from the configure block of a to-do file, seen
// from outside: the bytes of the configuration files, what else is left on
// disk, the log from the rebuild on, standard output and the exit status.
#include <algorithm>
#include <cstdio>

#include "e2e_fixture.h"

namespace {

// Whether this process is refused when it opens a read-only file for writing.
// Root is not, on POSIX, and neither is Wine run by root; asking the file
// system covers both without guessing.
bool ReadOnlyFilesRefuseWriting(const fs::path& dir) {
  // Probing happens in the folder the caller passes, so the answer holds for the file system the
  // test will really use. Clearing all three write bits matters, since a single one left set could
  // still let some user write.
  const fs::path probe = dir / "read-only probe";
  WriteBytes(probe, "");
  fs::permissions(probe, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // Append mode asks for write access without needing to change the content, so a null result here
  // means that the read-only state was respected.
  std::FILE* file = std::fopen(probe.string().c_str(), "ab");
  if (file != nullptr) std::fclose(file);
  // Windows can refuse to delete a read-only file, so the write permission comes back before the
  // removal.
  fs::permissions(probe, fs::perms::owner_write, fs::perm_options::add);
  fs::remove(probe);
  return file == nullptr;
}

using Lines = std::vector<std::string>;

// Gives the names directly inside dir, subfolders included but not entered. A directory iterator
// promises no order, so sorting is what lets callers compare the whole list with a literal one,
// which must then be written in sorted order too.
Lines FileNames(const fs::path& dir) {
  Lines names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Expected log text when the rebuild itself settles on a path. Like UnableLine, it has plain LF
// line ends and must go through Crlf before it is compared with log bytes.
std::string UsingLine(const std::string& path) {
  return "\n Using configFile = '" + path + "' in Reconfig.\n";
}
// Expected log text for a target that was tried and refused. The tests put one before the
// UsingLine of the fallback, so the order of the two also pins the order in which the targets are
// tried.
std::string UnableLine(const std::string& path) {
  return "\n Unable to open configFile = '" + path + "' in Reconfig.\n";
}

// The configuration in place before a run. No block in these tests produces these lines, so
// finding them afterwards proves that the file was kept, and finding anything else proves that it
// was replaced.
const Lines kOldConfig{"Definition,old,variant,program,size", "old,default,old.exe,-s"};
// Logged when a row of the to-do table started the rebuild but the search for the block found no
// line that opens one.
const std::string kNoBlockLine =
    "\n No configure block found; configuration file left unchanged.\n";

// Fixture for the rebuild tests. They share a pattern: put kOldConfig in place, run a to-do file,
// then check the status, the stored bytes, the log from " Inside Reconfig." on and the folder
// listing, which would reveal a leftover temporary file.
class Reconfig : public ZelkrunTest {
 protected:
  // Joined as text and not as a path, because the same string is compared with what the program
  // logs. Nothing is put between the two parts, so the prefix has to bring its own separator.
  std::string DefaultConfig() const { return InstallPrefix() + "zelkconf.txt"; }
  // What the install folder holds after a run that left no stray file there.
  Lines InstallFiles() const { return {"zelkconf.txt", "zelklog.txt", "zelkrun" + ExeSuffix()}; }
};

// The plain case from end to end. The version row after the block must still be carried out, and
// its lines must follow " Outside Reconfig." in the log.
TEST_F(Reconfig, BlockIsStoredScrambledAtTheDefaultLocation) {
  WriteConfig(kOldConfig);
  std::string todo = WriteToDo(
      "configure\n"
      "Definition,video,variant,program,size,rate\n"
      "# comment\n"
      "\n"
      "ENDconfigure\n"
      "version\n");
  ProcessResult result = Run({todo});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  // Three lines are stored: the two marker lines are dropped, while the comment and the blank line
  // count as content of the block.
  EXPECT_EQ(ReadBytes(DefaultConfig()),
            ScrambledConfig({"Definition,video,variant,program,size,rate", "# comment", ""}));
  std::string log = Log();
  // The announcement comes before " Inside Reconfig.", where the comparison below begins, so it
  // needs a check of its own.
  EXPECT_NE(log.find(Crlf("\n We want to rebuild the ZELK config file.\n\n Inside Reconfig.\n")),
            std::string::npos)
      << log;
  EXPECT_EQ(LogFrom(log, " Inside Reconfig.\n"),
            Crlf(" Inside Reconfig.\n" + UsingLine(DefaultConfig()) +
                 " Outside Reconfig.\n"
                 "\n We want to see the Version of the Zelkrun application:\n"
                 " Zelkrun. Version 2.1\n\n") +
                EndLines());
  EXPECT_EQ(FileNames(install), InstallFiles());
}

// Block lines are copied without trimming, splitting or skipping; only the line end is taken off.
// The cases fix where a block begins, where it stops and what counts as a line.
TEST_F(Reconfig, BlockLinesAreTakenAsTheyStand) {
  // 800 characters is the longest line accepted; BlockLineThatCannotBeReadBackIsRefused shows that
  // 801 ends the run.
  const std::string longest(800, 'x');
  struct Case {
    const char* what;
    std::string todo;
    Lines stored;
  };
  // In the case with the blank after ENDconfigure, that line is not an exact match and is stored
  // as content. The next line matches and closes the block, so B in the second block is not
  // stored. An opening line with nothing after it is still a block, an empty one, and empties the
  // configuration instead of leaving it alone.
  const Case cases[] = {
      {"CR LF to-do file, blanks and commas kept",
       "configure\r\n A, b \r\n\r\n  # c\r\nENDconfigure\r\n",
       {" A, b ", "", "  # c"}},
      {"empty block gives zero bytes", "configure\nENDconfigure\nversion\n", {}},
      {"no closing line: to the end, the last line without line end too",
       "configure\nA\nversion\nlast,line",
       {"A", "version", "last,line"}},
      {"opening line as the last line without line end", "version\nconfigure", {}},
      {"closing line with a blank is copied; only the first block counts",
       "configure\nA\nENDconfigure \nENDconfigure\nconfigure\nB\nENDconfigure\n",
       {"A", "ENDconfigure "}},
      {"a further opening line is copied",
       "# x\nconfigure\nconfigure\nA\nENDconfigure\n",
       {"configure", "A"}},
      {"Ctrl-Z (\\032) ends the data", "configure\nA\n\032B\n", {"A"}},
      {"a line of 800 characters, a tab and UTF-8",
       "configure\n" + longest + "\n\tx,caf\xC3\xA9\nENDconfigure\n",
       {longest, "\tx,caf\xC3\xA9"}},
  };
  for (const Case& c : cases) {
    // Restored for each case, since the run before replaced it. It also gives the empty blocks
    // something to erase: zero bytes afterwards can only come from the rebuild.
    WriteConfig(kOldConfig);
    ProcessResult result = Run({WriteToDo(c.todo)});
    EXPECT_EQ(result.exitStatus, 0) << c.what;
    EXPECT_EQ(result.out, "") << c.what;
    EXPECT_EQ(ReadBytes(DefaultConfig()), ScrambledConfig(c.stored)) << c.what;
    EXPECT_EQ(FileNames(install), InstallFiles()) << c.what;
  }
}

TEST_F(Reconfig, LinesThatOpenNoBlockLeaveTheConfigurationAsItWas) {
  struct Case {
    std::string opening;
    bool isConfigureRow;  // for the to-do table, which skips leading blanks and cuts at commas
  };
  const Case cases[] = {
      {"configure ", false},
      {"Configure", false},
      {"  configure", true},
      {"configure,x", true},
  };
  // A file that only looks like a temporary one of the rebuild is no one's to touch.
  const std::string stray = "not ours\r\n";
  WriteBytes(install / "zelkconf.txt.rebuild.tmp", stray);
  Lines installFiles = InstallFiles();
  installFiles.insert(installFiles.begin() + 1, "zelkconf.txt.rebuild.tmp");
  for (const Case& c : cases) {
    WriteConfig(kOldConfig);
    ProcessResult result = Run({WriteToDo(c.opening + "\nDefinition,new\nENDconfigure\n")});
    // Without a configure row the file asks for nothing.
    EXPECT_EQ(result.exitStatus, c.isConfigureRow ? 0 : 3) << c.opening;
    EXPECT_EQ(result.out, "") << c.opening;
    EXPECT_EQ(ReadBytes(DefaultConfig()), ScrambledConfig(kOldConfig)) << c.opening;
    EXPECT_EQ(ReadBytes(install / "zelkconf.txt.rebuild.tmp"), stray) << c.opening;
    EXPECT_EQ(FileNames(install), installFiles) << c.opening;
    std::string log = Log();
    if (c.isConfigureRow) {
      EXPECT_EQ(LogFrom(log, " Inside Reconfig.\n"),
                Crlf(" Inside Reconfig.\n" + UsingLine(DefaultConfig()) + kNoBlockLine +
                     " Outside Reconfig.\n") +
                    EndLines())
          << c.opening;
    } else {
      EXPECT_EQ(log.find("We want to rebuild"), std::string::npos) << c.opening;
      EXPECT_EQ(log.find(" Inside Reconfig."), std::string::npos) << c.opening;
    }
  }
}

// The rebuild writes to the configfile path if it can be opened, otherwise to the default
// location. A "Using" line appears only when the rebuild falls back to the default by itself.
TEST_F(Reconfig, TargetIsTheConfigFilePathOrTheDefaultLocation) {
  const std::string block = "configure\nDefinition,new\nENDconfigure\n";
  const fs::path folder = work / "folder";
  fs::create_directories(folder);
  const std::string missing = (work / "missing" / "new.cfg").string();
  struct Case {
    const char* what;
    std::string todo;
    fs::path written;
    std::string rebuildLines;  // between " Inside Reconfig." and " Outside Reconfig."
  };
  // The row below the block still decides the target, so the whole table is read before the
  // rebuild starts. With a start row the default path is already filled in by then, which is why
  // that case expects no "Using" line although the same file is written.
  const Case cases[] = {
      {"no configfile row", block, install / "zelkconf.txt", UsingLine(DefaultConfig())},
      {"a configfile row", "configfile," + (work / "new.cfg").string() + "\n" + block,
       work / "new.cfg", ""},
      {"a relative configfile row, below the block", block + "configfile,relative.cfg\n",
       work / "relative.cfg", ""},
      {"a configfile row into a missing folder", "configfile," + missing + "\n" + block,
       install / "zelkconf.txt", UnableLine(missing) + UsingLine(DefaultConfig())},
      {"a configfile row naming a folder", "configfile," + folder.string() + "\n" + block,
       install / "zelkconf.txt", UnableLine(folder.string()) + UsingLine(DefaultConfig())},
      {"the default location filled in by a start row", block + "start\n", install / "zelkconf.txt",
       ""},
  };
  for (const Case& c : cases) {
    WriteConfig(kOldConfig);
    // Files written by an earlier case would otherwise still be there and could hide a run that
    // wrote nothing. Removing a file that does not exist is no error.
    fs::remove(work / "new.cfg");
    fs::remove(work / "relative.cfg");
    ProcessResult result = Run({WriteToDo(c.todo)});
    EXPECT_EQ(result.exitStatus, 0) << c.what;
    EXPECT_EQ(result.out, "") << c.what;
    EXPECT_EQ(ReadBytes(c.written), ScrambledConfig({"Definition,new"})) << c.what;
    // A rebuild that goes elsewhere must leave the default configuration alone.
    if (c.written != install / "zelkconf.txt") {
      EXPECT_EQ(ReadBytes(DefaultConfig()), ScrambledConfig(kOldConfig)) << c.what;
    }
    EXPECT_EQ(LogFrom(Log(), " Inside Reconfig.\n"),
              Crlf(" Inside Reconfig.\n" + c.rebuildLines + " Outside Reconfig.\n") + EndLines())
        << c.what;
    EXPECT_EQ(FileNames(install), InstallFiles()) << c.what;
    // A missing folder leads to the fallback; it must not be created on the way.
    EXPECT_FALSE(fs::exists(work / "missing")) << c.what;
    EXPECT_TRUE(fs::is_empty(folder)) << c.what;
    // The work folder holds different files from case to case, so it is searched for temporary
    // names instead of being compared with a fixed list.
    for (const std::string& name : FileNames(work)) {
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << c.what << ": " << name;
    }
  }
}

// Both candidates fail, the configfile in a missing folder and then the default location. The run
// stops inside the rebuild: the log ends with the second "Unable" line, without " Outside
// Reconfig.", and the version row is not reached.
TEST_F(Reconfig, NoWritableTargetEndsTheRun) {
  // A folder where the default configuration would be cannot be replaced.
  fs::create_directories(install / "zelkconf.txt");
  const std::string missing = (work / "missing" / "new.cfg").string();
  ProcessResult result =
      Run({WriteToDo("configfile," + missing + "\nconfigure\nA\nENDconfigure\nversion\n")});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, ConsoleText(" Cannot open configFile in Reconfig.\n"));
  EXPECT_EQ(LogFrom(Log(), " Inside Reconfig.\n"),
            Crlf(" Inside Reconfig.\n" + UnableLine(missing) + UnableLine(DefaultConfig())));
  EXPECT_TRUE(fs::is_empty(install / "zelkconf.txt"));
  // The usual list still fits, because FileNames does not tell the folder named zelkconf.txt from
  // a file.
  EXPECT_EQ(FileNames(install), InstallFiles());
}

// Replacing a file by renaming another over it needs rights on the folder only on POSIX, so a
// read-only file is not protected by the system alone. The test demands that it counts as a target
// that cannot be opened.
TEST_F(Reconfig, ReadOnlyConfigurationIsNotReplaced) {
  if (!ReadOnlyFilesRefuseWriting(root)) {
    GTEST_SKIP() << "this process can open read-only files for writing (root, or Wine run by root)";
  }
  const std::string readOnly = (work / "readonly.cfg").string();
  struct Case {
    const char* what;
    std::string todo;
    fs::path readOnlyFile;
    int status;
    std::string out;
    std::string rebuildLines;  // from " Inside Reconfig."
  };
  const std::string block = "configure\nDefinition,new\nENDconfigure\n";
  // The first case falls back to the default location and succeeds. In the second there is nothing
  // left to fall back to, so the run ends with status 1 and its log stops at the "Unable" line.
  const Case cases[] = {
      {"a read-only configfile: the default location instead",
       "configfile," + readOnly + "\n" + block, readOnly, 0, "",
       Crlf(" Inside Reconfig.\n" + UnableLine(readOnly) + UsingLine(DefaultConfig()) +
            " Outside Reconfig.\n") +
           EndLines()},
      {"a read-only default location ends the run", block, DefaultConfig(), 1,
       ConsoleText(" Cannot open configFile in Reconfig.\n"),
       Crlf(" Inside Reconfig.\n" + UnableLine(DefaultConfig()))},
  };
  for (const Case& c : cases) {
    // Both files are written in both cases, though only one is made read-only, so the listing of
    // the work folder at the end is the same for the two.
    WriteConfig(kOldConfig);
    WriteConfig(kOldConfig, readOnly);
    fs::permissions(c.readOnlyFile,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    ProcessResult result = Run({WriteToDo(c.todo)});
    // Writable again, so that the next case and the clean-up can replace it.
    fs::permissions(c.readOnlyFile, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(result.exitStatus, c.status) << c.what;
    EXPECT_EQ(result.out, c.out) << c.what;
    // The protected file keeps its old bytes whether the run succeeded elsewhere or failed.
    EXPECT_EQ(ReadBytes(c.readOnlyFile), ScrambledConfig(kOldConfig)) << c.what;
    if (c.status == 0) {
      EXPECT_EQ(ReadBytes(DefaultConfig()), ScrambledConfig({"Definition,new"})) << c.what;
    }
    EXPECT_EQ(LogFrom(Log(), " Inside Reconfig.\n"), c.rebuildLines) << c.what;
    EXPECT_EQ(FileNames(install), InstallFiles()) << c.what;
    EXPECT_EQ(FileNames(work), (Lines{"readonly.cfg", "todo.txt"})) << c.what;
  }
}

TEST_F(Reconfig, BlockLineThatCannotBeReadBackIsRefused) {
  struct Case {
    const char* what;
    Lines block;
    int badLine;
  };
  const Case cases[] = {
      {"801 characters", {"A", std::string(801, 'x')}, 2},
      {"a byte stored as NUL", {"x\xF9y"}, 1},
      {"a byte stored as LF", {"A", "", "x\x03"}, 3},
      {"a byte stored as Ctrl-Z", {"A", "\x13"}, 2},
  };
  for (const Case& c : cases) {
    WriteConfig(kOldConfig);
    std::string todo = "configure\n";
    for (const std::string& line : c.block) todo += line + "\n";
    ProcessResult result = Run({WriteToDo(todo + "ENDconfigure\n")});
    EXPECT_EQ(result.exitStatus, 1) << c.what;
    EXPECT_EQ(result.out, ConsoleText(" Cannot rebuild configFile in Reconfig.\n")) << c.what;
    EXPECT_EQ(ReadBytes(DefaultConfig()), ScrambledConfig(kOldConfig)) << c.what;
    EXPECT_EQ(LogFrom(Log(), " Inside Reconfig.\n"),
              Crlf(" Inside Reconfig.\n" + UsingLine(DefaultConfig()) + "\n Line " +
                   std::to_string(c.badLine + 1) + " of the to-do file, line " +
                   std::to_string(c.badLine) + " of the configure block, cannot be stored.\n"))
        << c.what;
    EXPECT_EQ(FileNames(install), InstallFiles()) << c.what;
  }
}

// A write that fails halfway must leave neither a cut configuration nor a temporary file behind.
TEST_F(Reconfig, WriteFailureKeepsTheOldConfiguration) {
#ifdef _WIN32
  GTEST_SKIP() << "the runner can cap the size of written files on POSIX only";
#endif
  // A folder of its own, so that the listing below can demand exactly one file.
  const fs::path folder = root / "config";
  fs::create_directories(folder);
  const fs::path config = folder / "zelkconf.txt";
  WriteConfig(kOldConfig, config);
  // About 80 KB of configuration against a cap of 64 KiB; the log stays far below it.
  std::string todo = "configfile," + config.string() + "\nconfigure\n";
  // 100 lines of 790 characters make 79,000 bytes before line ends, over the cap of 65,536. Each
  // line stays below the limit of 800, so the run fails on writing and not on a refused line.
  for (int i = 0; i < 100; ++i) todo += std::string(790, static_cast<char>('a' + i % 26)) + "\n";
  todo += "ENDconfigure\n";
  fileSizeLimit = 64 * 1024;
  ProcessResult result = Run({WriteToDo(todo)});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, ConsoleText(" Cannot write configFile in Reconfig.\n"));
  EXPECT_EQ(ReadBytes(config), ScrambledConfig(kOldConfig));
  EXPECT_EQ(FileNames(folder), Lines{"zelkconf.txt"});
  // No "Using" line, as the configfile path could be opened, and no " Outside Reconfig.", as the
  // run ends there.
  EXPECT_EQ(LogFrom(Log(), " Inside Reconfig.\n"), Crlf(" Inside Reconfig.\n"));
}

}  // namespace
