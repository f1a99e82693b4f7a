// Bad input and faults of the system, seen from outside: every run ends with
// status 0, 1 or -1 and the message it has for the case, never a signal or a
// hang; the configuration and its decoded copy are as they were unless the
// run replaced one with a whole new one; no temporary file is left; and a run
// takes memory in proportion to its input.
#include <algorithm>
#include <fstream>
#include <random>

#include "e2e_fixture.h"
#include "test_devices.h"

#ifndef _WIN32
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "locked_folder.h"
#endif

namespace {

using Lines = std::vector<std::string>;

const Lines kOldConfig{"Definition,old,variant,program,size", "old,default,old.exe,-s"};
const std::string kOldCopy = "an older decoded copy\r\n";
const Lines kNewConfig{"Definition,new,variant,program", "new,default,zelkrun"};
const std::string kBlock =
    "configure\nDefinition,new,variant,program\nnew,default,zelkrun\nENDconfigure\n";

#ifndef _WIN32
// The highest peak of resident memory among the runs waited for so far, in bytes.
[[maybe_unused]] std::uint64_t PeakOfRunsSoFar() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}
#endif

// The names a run leaves behind while it replaces a file: "zelk-" and 16 hex digits.
bool IsTemporaryName(const std::string& name) {
  return name.size() == 25 && name.rfind("zelk-", 0) == 0 && name.ends_with(".tmp");
}

class Faults : public ZelkrunTest {
 protected:
  void WriteOldFiles() {
    WriteConfig(kOldConfig);
    WriteBytes(install / "zelkconfDECOD.txt", kOldCopy);
  }
  // The configuration and the copy hold config and copy, and no folder of
  // the run holds a temporary file.
  void ExpectFiles(const std::string& config, const std::string& copy, const std::string& what) {
    EXPECT_EQ(ReadBytes(install / "zelkconf.txt"), config) << what;
    ExpectCopyAndNoTemporary(copy, what);
  }
  void ExpectCopyAndNoTemporary(const std::string& copy, const std::string& what) {
    EXPECT_EQ(ReadBytes(install / "zelkconfDECOD.txt"), copy) << what;
    for (const fs::path& dir : {install, work}) {
      for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_FALSE(IsTemporaryName(entry.path().filename().string()))
            << what << ": " << entry.path();
      }
    }
  }
};

std::string RandomBytes(std::size_t count) {
  std::mt19937 generator(20240611);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

TEST_F(Faults, BadToDoFilesEndTheRunCleanly) {
  const std::string longLine(20'000'000, 'a');
  struct Case {
    const char* what;
    std::string todo;
    bool rebuilds;  // the to-do file holds a block that the rebuild stores
    bool asksNothing = false;  // no row begins with a keyword: status 3
  };
  std::vector<Case> cases = {
      {"a UTF-8 BOM is no part of the first keyword", "\xEF\xBB\xBF" + kBlock, true},
      {"a UTF-8 BOM before a later block", "\xEF\xBB\xBFversion\n" + kBlock, true},
      {"lone CRs end no line", "configure\rDefinition,new\rENDconfigure\r", false, true},
      {"an empty file", "", false, true},
      {"NUL bytes in the rows", std::string("ver\0sion\nconfigure\0\n\0\0\n", 24), false},
      {"random bytes", RandomBytes(1 << 20), false, true},
      {"a line of 20 MB before a block", longLine + "\n" + kBlock, true},
      {"a line of 20 MB in the block, which cannot be stored",
       "configure\n" + longLine + "\nENDconfigure\n", false},
      {"Ctrl-Z ends the data before the block", "version\n\x1A" + kBlock, false},
      {"Ctrl-Z inside the block",
       "configure\nDefinition,new,variant,program\nnew,default,zelkrun\n\x1A"
       "ENDconfigure\n",
       true},
  };
  for (const Case& c : cases) {
    WriteOldFiles();
    ProcessResult result = Run({WriteToDo(c.todo)});
    bool tooLong = c.todo.starts_with("configure\n" + longLine);
    EXPECT_EQ(result.exitStatus, tooLong ? 1 : c.asksNothing ? 3 : 0) << c.what;
    EXPECT_EQ(result.out, tooLong ? ConsoleText(" Cannot rebuild configFile in Reconfig.\n") : "")
        << c.what;
    ExpectFiles(ScrambledConfig(c.rebuilds ? kNewConfig : kOldConfig), kOldCopy, c.what);
  }
}

// Writes a to-do file of head, count bytes 'a' and tail in the working folder
// a piece at a time: the child's peak that getrusage reports includes this
// process's own as the spawn found it, which must not hold the file.
[[maybe_unused]] std::uint64_t WriteLongToDo(const fs::path& path, const std::string& head,
                                             std::size_t count, const std::string& tail) {
  std::ofstream out(path, std::ios::binary);
  out << head;
  const std::string piece(1 << 16, 'a');
  for (std::size_t left = count; left > 0; left -= std::min(left, piece.size()))
    out.write(piece.data(), static_cast<std::streamsize>(std::min(left, piece.size())));
  out << tail;
  return head.size() + count + tail.size();
}

TEST_F(Faults, MemoryGrowsWithTheInputOnly) {
#ifdef _WIN32
  GTEST_SKIP() << "the peak memory of a child is told by getrusage, a POSIX matter";
#elif defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's quarantine keeps freed memory: its peak is not the program's";
#else
  WriteOldFiles();
  Run({WriteToDo(kBlock)});
  const std::uint64_t baseline = PeakOfRunsSoFar();
  // A long line after the block, which the rebuild need not hold at all, and
  // one before it, which it reads and lets go of.
  struct Case {
    const char* what;
    std::string head;
    std::string tail;
    std::uint64_t multiple;
  };
  const Case cases[] = {
      {"after the block", kBlock, "\n", 2},
      {"before the block", "", "\n" + kBlock, 3},
  };
  for (const Case& c : cases) {
    const fs::path todo = work / "long.txt";
    const std::uint64_t size = WriteLongToDo(todo, c.head, 20'000'000, c.tail);
    ProcessResult result = Run({todo.string()});
    EXPECT_EQ(result.exitStatus, 0) << c.what;
    EXPECT_LE(PeakOfRunsSoFar() - baseline, c.multiple * size) << c.what;
  }
#endif
}

// A configuration target that the rebuild cannot take: the given one is passed
// over for the default location, and none of them is changed or waited on.
TEST_F(Faults, TargetsThatCannotBeReplacedAreLeftAsTheyAre) {
  struct Case {
    const char* what;
    std::string target;
  };
  std::vector<Case> cases = {
      {"a missing folder", (work / "missing" / "new.cfg").string()},
      {"a path through a file", (work / "todo.txt" / "new.cfg").string()},
      {"a folder", work.string()},
  };
#ifndef _WIN32
  ASSERT_EQ(mkfifo((work / "fifo").c_str(), 0666), 0);
  cases.push_back({"a FIFO, which an open for writing would wait on", (work / "fifo").string()});
  // Device nodes of the test's own, which only a privileged process can make.
  const bool devices = MakeTestDevice(root / "null", TestDevice::kNull).empty();
  if (devices) {
    fs::create_symlink(root / "null", work / "to-device");
    cases.push_back({"a link to a device", (work / "to-device").string()});
    ASSERT_EQ(MakeTestDevice(work / "device", TestDevice::kNull), "");
    cases.push_back({"a device", (work / "device").string()});
  }
#endif
  for (const Case& c : cases) {
    WriteOldFiles();
    const fs::file_type before = fs::symlink_status(c.target).type();
    ProcessResult result = Run({WriteToDo("configfile," + c.target + "\n" + kBlock)});
    EXPECT_EQ(result.exitStatus, 0) << c.what;
    EXPECT_EQ(result.out, "") << c.what;
    EXPECT_EQ(fs::symlink_status(c.target).type(), before) << c.what;
    EXPECT_EQ(LogFrom(Log(), " Inside Reconfig.\n"),
              Crlf(" Inside Reconfig.\n\n Unable to open configFile = '" + c.target +
                   "' in Reconfig.\n\n Using configFile = '" + InstallPrefix() +
                   "zelkconf.txt' in Reconfig.\n Outside Reconfig.\n") +
                  EndLines())
        << c.what;
    ExpectFiles(ScrambledConfig(kNewConfig), kOldCopy, c.what);
  }
#ifndef _WIN32
  if (devices) {
    EXPECT_EQ(fs::status(root / "null").type(), fs::file_type::character);
  }
#endif
}

TEST_F(Faults, ADefaultLocationThatIsNoFileEndsTheRun) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a FIFO";
#else
  ASSERT_EQ(mkfifo((install / "zelkconf.txt").c_str(), 0666), 0);
  ProcessResult result = Run({WriteToDo(kBlock)});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, " Cannot open configFile in Reconfig.\n");
  EXPECT_EQ(fs::symlink_status(install / "zelkconf.txt").type(), fs::file_type::fifo);
#endif
}

// Faults of the device and of the files read: the run says what it could not
// do and keeps what it could not replace whole.
TEST_F(Faults, DeviceAndReadFaultsKeepTheOldFiles) {
#ifdef _WIN32
  GTEST_SKIP() << "a cap on written files, /proc and /dev/full are POSIX matters";
#else
  Lines bigConfig;
  for (int i = 0; i < 20; ++i) bigConfig.push_back(std::string(790, static_cast<char>('a' + i)));
  std::string bigBlock = "configure\n";
  for (const std::string& line : bigConfig) bigBlock += line + "\n";
  bigBlock += "ENDconfigure\n";
  struct Case {
    const char* what;
    std::string todo;
    std::uint64_t fileSizeLimit;
    bool sourceFails;  // the configuration is a link to a file whose reads fail
    int status;
    std::string out;
  };
  const Case cases[] = {
      {"a full device under the rebuild", bigBlock, 8 * 1024, false, 1,
       " Cannot write configFile in Reconfig.\n"},
      {"a full device under the decoded copy and the rebuild",
       "decryptConfigurationFile\n" + bigBlock, 8 * 1024, false, 1,
       " Cannot write newFile in DecodConfigFile.\n Cannot write configFile in Reconfig.\n"},
      {"a read error in the source of the decoded copy", "decryptConfigurationFile\n", 0, true, 3,
       " Cannot open configFile in DecodConfigFile.\n"},
  };
  for (const Case& c : cases) {
    WriteConfig(bigConfig);
    std::string oldConfig = ReadBytes(install / "zelkconf.txt");
    WriteBytes(install / "zelkconfDECOD.txt", kOldCopy);
    if (c.sourceFails) {
      // Reading /proc/self/mem from its start fails with EIO.
      fs::remove(install / "zelkconf.txt");
      fs::create_symlink("/proc/self/mem", install / "zelkconf.txt");
    }
    fileSizeLimit = c.fileSizeLimit;
    ProcessResult result = Run({WriteToDo(c.todo)});
    fileSizeLimit = 0;
    EXPECT_EQ(result.exitStatus, c.status) << c.what;
    EXPECT_EQ(result.out, c.out) << c.what;
    if (c.sourceFails) {
      EXPECT_EQ(fs::read_symlink(install / "zelkconf.txt"), "/proc/self/mem") << c.what;
      fs::remove(install / "zelkconf.txt");
      ExpectCopyAndNoTemporary(kOldCopy, c.what);
    } else {
      ExpectFiles(oldConfig, kOldCopy, c.what);
    }
  }
#endif
}

TEST_F(Faults, ALogSwitchThatCannotCopyKeepsTheDefaultLog) {
#ifdef _WIN32
  GTEST_SKIP() << "a cap on written files and /dev/full are POSIX matters";
#else
  const std::string newLog = (work / "new.log").string();
  struct Case {
    const char* what;
    bool deviceLog;  // the default log is a link to a full device, which reads as endless zeros
    std::uint64_t fileSizeLimit;
  };
  const Case cases[] = {
      {"the default log meets a full device", false, 300},
      {"the default log fails every write", true, 0},
  };
  if (std::string why = MakeTestDevice(root / "full", TestDevice::kFull); !why.empty()) {
    GTEST_SKIP() << why;
  }
  for (const Case& c : cases) {
    fs::remove(install / "zelklog.txt");
    if (c.deviceLog) fs::create_symlink(root / "full", install / "zelklog.txt");
    fileSizeLimit = c.fileSizeLimit;
    ProcessResult result = Run({WriteToDo("logfile," + newLog + "\nversion\n")});
    fileSizeLimit = 0;
    EXPECT_EQ(result.exitStatus, PlatformStatus(-1)) << c.what;
    EXPECT_EQ(result.out, " Cannot copy DEBUGFILE in NewLogFile for debugging.\n") << c.what;
    EXPECT_TRUE(fs::exists(fs::symlink_status(install / "zelklog.txt"))) << c.what;
    if (!c.deviceLog) {
      // What the default log got before the device was full.
      const std::string log = Log();
      const std::string head = LogHead(DebugPath());
      const std::size_t common = std::min(head.size(), log.size());
      EXPECT_EQ(log.size(), c.fileSizeLimit) << c.what;
      EXPECT_EQ(log.substr(0, common), head.substr(0, common)) << c.what;
    }
  }
#endif
}

TEST_F(Faults, ATargetOfALongNameIsRebuiltWhereItIs) {
  // 240 characters: room for no name that grows with the target's.
  const fs::path longName = work / (std::string(236, 'c') + ".cfg");
  WriteOldFiles();
  WriteConfig(kOldConfig, longName);
  ProcessResult result = Run({WriteToDo("configfile," + longName.string() + "\n" + kBlock)});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadBytes(longName), ScrambledConfig(kNewConfig));
  ExpectFiles(ScrambledConfig(kOldConfig), kOldCopy, "a long name");
}

// A hard-linked target is replaced by a rename like any other, never
// written in place where a kill would leave a part of it: the other names
// keep the old file, and the log says so.
TEST_F(Faults, AHardLinkedTargetIsReplacedAndItsOtherNamesKeepTheOldFile) {
  WriteOldFiles();
  std::error_code error;
  fs::create_hard_link(install / "zelkconf.txt", work / "other-name.cfg", error);
  if (error || fs::hard_link_count(install / "zelkconf.txt") != 2)
    GTEST_SKIP() << "no hard links here";
  fs::create_hard_link(install / "zelkconfDECOD.txt", work / "other-copy.txt");
  ProcessResult result = Run({WriteToDo("decryptConfigurationFile\n" + kBlock)});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadBytes(work / "other-name.cfg"), ScrambledConfig(kOldConfig));
  EXPECT_EQ(ReadBytes(work / "other-copy.txt"), kOldCopy);
  EXPECT_EQ(fs::hard_link_count(install / "zelkconf.txt"), 1u);
  const std::string decoded = ReadBytes(install / "zelkconfDECOD.txt");
  EXPECT_NE(decoded, kOldCopy);
  EXPECT_EQ(LogFrom(Log(), " Inside DecodConfigFile.\n"),
            Crlf(" Inside DecodConfigFile.\n\n Other names of newFile = '" + InstallPrefix() +
                 "zelkconfDECOD.txt' keep the old file in DecodConfigFile.\n"
                 " Outside DecodConfigFile.\n\n We want to rebuild the ZELK config file.\n\n"
                 " Inside Reconfig.\n\n Using configFile = '" +
                 InstallPrefix() + "zelkconf.txt' in Reconfig.\n\n Other names of configFile = '" +
                 InstallPrefix() +
                 "zelkconf.txt' keep the old file in Reconfig.\n"
                 " Outside Reconfig.\n") +
                EndLines());
  ExpectFiles(ScrambledConfig(kNewConfig), decoded, "a hard-linked target");
}

// A writable target in a folder that takes no new file could only be written
// in place: it counts as one that cannot be replaced, and stays as it was.
TEST_F(Faults, ATargetInAFolderThatTakesNoNewFileIsNotReplaced) {
#ifdef _WIN32
  GTEST_SKIP() << "folder permissions are POSIX matters here";
#else
  const fs::path locked = root / "locked";
  const std::string target = (locked / "zelkconf.txt").string();
  fs::create_directories(locked);
  WriteConfig(kOldConfig, target);
  WriteOldFiles();
  const bool lockedForUs = LockFolder(locked);
  ProcessResult result = Run({WriteToDo("configfile," + target + "\n" + kBlock)});
  UnlockFolder(locked);
  if (!lockedForUs) GTEST_SKIP() << "no way here to keep this process from creating files";
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadBytes(target), ScrambledConfig(kOldConfig));
  EXPECT_EQ(fs::directory_iterator(locked)->path().filename(), "zelkconf.txt");
  EXPECT_EQ(LogFrom(Log(), " Inside Reconfig.\n"),
            Crlf(" Inside Reconfig.\n\n Unable to open configFile = '" + target +
                 "' in Reconfig.\n\n Using configFile = '" + InstallPrefix() +
                 "zelkconf.txt' in Reconfig.\n Outside Reconfig.\n") +
                EndLines());
  ExpectFiles(ScrambledConfig(kNewConfig), kOldCopy, "a locked folder");

  // The install folder locked: the decoded copy and the rebuild both fail.
  WriteBytes(install / "zelklog.txt", "");
  ASSERT_TRUE(LockFolder(install));
  result = Run({WriteToDo("decryptConfigurationFile\n" + kBlock)});
  UnlockFolder(install);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out,
            " Cannot open newFile in DecodConfigFile.\n Cannot open configFile in Reconfig.\n");
  ExpectFiles(ScrambledConfig(kNewConfig), kOldCopy, "a locked install folder");
#endif
}

}  // namespace
