// Start-up, the debug log and the exit status, seen from outside.
#include <cerrno>
#include <cstring>
#include <thread>

#include "e2e_fixture.h"
#include "test_devices.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace {

using StartUp = ZelkrunTest;

// The trace is compared whole, so one line too many or too few fails. Status 3 does not cut it
// short: the rows are read and the log still ends with EndLines().
TEST_F(StartUp, EmptyToDoFileGivesTheWholeLogAndAsksForNothing) {
  const std::string todo = WriteToDo("");
  ProcessResult result = Run({todo});
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, ConsoleText("zelkrun: reading the to-do file: '" + todo +
                                    "': It asks for nothing: no row begins with a keyword\n"));
  EXPECT_EQ(Log(), LogHead(DebugPath()) + ToDoReadLines() + EndLines());
}

// The version row stands twice and the expected log holds its lines once: a repeated row does not
// repeat the action. The comment and the row of an unknown word leave nothing in the trace.
TEST_F(StartUp, ToDoRowsWithoutStartRowOnlyLogTheVersion) {
  ProcessResult result = Run({WriteToDo("# a comment\r\n  other,row\r\nversion\r\nversion\r\n")});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(Log(), LogHead(DebugPath()) + ToDoReadLines() +
                       Crlf("\n We want to see the Version of the Zelkrun application:\n"
                            " Zelkrun. Version 2.1\n\n") +
                       EndLines());
}

// The log's path is the directory part of argv[0] plus the log's name, so it stays relative when
// argv[0] is: "../install/zelkrun", run from work, gives "../install/zelklog.txt". Each pair of
// name and directory leads to the install folder, where the log is then read.
TEST_F(StartUp, InvocationNameDecidesWhereTheLogGoes) {
  std::string todo = WriteToDo("");
  struct Case {
    std::string argv0;
    fs::path directory;
    std::string debugPath;
  };
  const Case cases[] = {
      {"zelkrun", install, "zelklog.txt"},
      {"Zelkrun.exe", install, "zelklog.txt"},
      {"./zelkrun", install, "./zelklog.txt"},
      {"../install/zelkrun", work, "../install/zelklog.txt"},
  };
  for (const Case& c : cases) {
    // The first two cases expect the same bytes, so a log left by the first would let the second
    // pass without writing one.
    fs::remove(install / "zelklog.txt");
    ProcessResult result = RunAs(c.argv0, {todo}, c.directory);
    // An empty to-do file asks for nothing.
    EXPECT_EQ(result.exitStatus, 3) << c.argv0;
    EXPECT_EQ(result.out, "") << c.argv0;
    EXPECT_EQ(ReadBytes(install / "zelklog.txt"),
              LogHead(c.debugPath) + ToDoReadLines() + EndLines())
        << c.argv0;
  }
}

// The run goes on untraced, and ends as a request not done: whoever reads
// the log finds nothing of it.
TEST_F(StartUp, LogThatCannotBeOpenedIsReportedAndTheRunGoesOn) {
  // A folder in the log's place makes the open fail for root too, which a file without write
  // permission would not.
  fs::create_directory(install / "zelklog.txt");
  ProcessResult result = Run({WriteToDo("version\n")});
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.out,
            ConsoleText(" Cannot open default debug file '" + DebugPath() + "' for writting.\n" +
                        " argv[0] = '" + ZelkrunPath().string() + "'.\n" + " ZELKPATH = '" +
                        InstallPrefix() + "'.\n" + " DEBUGFILE = 'zelklog.txt'.\n"));
  const std::string err = ConsoleText("zelkrun: opening the debug log: '" + DebugPath() +
                                      "': " + std::strerror(EISDIR) + "\n");
  EXPECT_EQ(result.err, err);
  // The dry run foresees it, with the run's status and line.
  ProcessResult dry = Run({"-n", WriteToDo("version\n")});
  EXPECT_EQ(dry.exitStatus, 3);
  EXPECT_EQ(dry.err, err);
  // The dry run's output is searched, not compared, as this line is one part of its report.
  EXPECT_NE(dry.out.find(ConsoleText(" Would not open the debug file '" + DebugPath() + "': " +
                                     std::strerror(EISDIR) +
                                     "; the run would go on untraced.\n")),
            std::string::npos)
      << dry.out;
  // Neither run removes or replaces what stands in the log's place.
  EXPECT_TRUE(fs::is_directory(install / "zelklog.txt"));
}

// A lock on the log that outlasts the wait: whoever holds it, the run cannot
// know it is another run of zelkrun, and goes on untraced.
TEST_F(StartUp, LogLockedByAnotherProgramIsToldSoAndTheRunGoesOnUntraced) {
  const std::string held = "another program's log\r\n";
  // This text must be found again at the end: a run that emptied the log before it had the lock
  // would lose it.
  WriteBytes(DebugPath(), held);
#ifdef _WIN32
  // All three share modes are granted, so that the run can open the file and is stopped by the
  // lock, not by a sharing violation.
  HANDLE file = CreateFileA(DebugPath().c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  OVERLAPPED whole{};
  ASSERT_TRUE(LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));
#else
  // A write lock on the whole file, as any program may take one.
  const int file = open(DebugPath().c_str(), O_RDWR);
  ASSERT_GE(file, 0);
  // The zeroed l_start and l_len matter: a length of 0 locks from the start to the end of the
  // file, however far it grows.
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  // The lock belongs to this process, so the child meets it as a stranger's. Closing any
  // descriptor of the log in this process would drop it, so the log must not be read here until
  // the run has ended.
  ASSERT_EQ(fcntl(file, F_SETLK, &whole), 0);
#endif
  // The call lasts as long as a run waits for its log, 20 s by kWait in runs_at_once_test.cpp; a
  // shorter time limit would end it early.
  ProcessResult result = Run({WriteToDo("version\n")});
#ifdef _WIN32
  // The handle is closed before the log is read below, since an exclusive lock on Windows also
  // refuses reads through other handles.
  CloseHandle(file);
#else
  close(file);
#endif
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.out,
            ConsoleText(" Cannot open default debug file '" + DebugPath() + "' for writting.\n" +
                        " argv[0] = '" + ZelkrunPath().string() + "'.\n" + " ZELKPATH = '" +
                        InstallPrefix() + "'.\n" + " DEBUGFILE = 'zelklog.txt'.\n"));
  EXPECT_EQ(result.err, ConsoleText("zelkrun: opening the debug log: '" + DebugPath() +
                                    "': Locked by another program for longer than a run waits\n"));
  EXPECT_EQ(ReadBytes(DebugPath()), held);
}

TEST_F(StartUp, ToDoFileThatCannotBeOpenedEndsTheRun) {
  fs::create_directory(work / "folder");
  // The log is not removed between the two cases: each run empties it first, so the second
  // comparison would fail if the first run's lines stayed. The trace stops inside Open2DoFile,
  // without EndLines().
  for (std::string todo : {(work / "missing.txt").string(), (work / "folder").string()}) {
    ProcessResult result = Run({todo});
    EXPECT_EQ(result.exitStatus, 1) << todo;
    EXPECT_EQ(result.out, ConsoleText(" Cannot open file in Open2DoFile.\n")) << todo;
    EXPECT_EQ(Log(), LogHead(DebugPath()) + Crlf(" Inside Open2DoFile.\n")) << todo;
  }
}

// A command line without a to-do file opens no file: the last run's log
// stays as it was, and nothing but the usage is printed, whatever options
// come with it.
TEST_F(StartUp, MissingToDoArgumentShowsTheUsageAndTouchesNoFile) {
  const std::string lastLog = "the last run's log\r\n";
  WriteBytes(DebugPath(), lastLog);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"-v"}, {"-n"}, {"-nv"}, {"--"}}) {
    SCOPED_TRACE(args.empty() ? "no argument" : args[0]);
    ProcessResult result = Run(args);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, ConsoleText(UsageText(ZelkrunPath().string())));
    EXPECT_EQ(Log(), lastLog);
  }
  // The second half starts with no log at all: a usage error must not create one either.
  fs::remove(DebugPath());
  EXPECT_EQ(Run({}).exitStatus, 1);
  EXPECT_FALSE(fs::exists(DebugPath()));
}

TEST_F(StartUp, FailedWriteToTheLogGivesStatusMinusOne) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a device that refuses writes (/dev/full)";
#else
  // MakeTestDevice gives the reason when no device can be had, and an empty string when it stands
  // ready.
  if (std::string why = MakeTestDevice(root / "full", TestDevice::kFull); !why.empty()) {
    GTEST_SKIP() << why;
  }
  // The link lets the log open under its usual name, so that what fails is the writing and not the
  // opening.
  fs::create_symlink(root / "full", install / "zelklog.txt");
  ProcessResult result = Run({WriteToDo("")});
  // The empty to-do file alone would give 3, so the failed write outranks it. POSIX passes on the
  // low 8 bits of a status, which turns -1 into 255.
  EXPECT_EQ(result.exitStatus, PlatformStatus(-1));
  EXPECT_EQ(result.out, "");
#endif
}

TEST_F(StartUp, ToDoFileThatCannotBeRewoundTurnsTheLogOffAndFails) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a FIFO";
#else
  fs::path fifo = work / "todo.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // zelkrun blocks in its open until a writer comes.
  std::thread writer([&] { WriteBytes(fifo, "version\nstart\n"); });
  ProcessResult result = Run({fifo.string()});
  writer.join();
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, " Fseek failed doing SEEK_SET 0 in NumOfLines.\n");
  EXPECT_EQ(result.err, "zelkrun: reading the to-do file: '" + fifo.string() +
                            "': Cannot be read a second time (a pipe or a FIFO); save it to a "
                            "file first\n");
  // The rows are counted in a first pass and read in a second, and a FIFO cannot seek back between
  // them. The log therefore ends inside NumOfLines, with no line for the failure, which the
  // console gets instead.
  EXPECT_EQ(Log(), LogHead(DebugPath()) + Crlf(" Inside Open2DoFile.\n"
                                               " Outside Open2DoFile.\n"
                                               "\n I'm going to create ToDoTable.\n\n"
                                               " Inside CreateTable.\n"
                                               " Inside NumOfLines.\n"));
#endif
}

// The default log is emptied where it stands, run after run: the same file
// with its mode and extended attributes, which a reader following it (as
// tail -f does) sees each run in.
TEST_F(StartUp, TheDefaultLogIsEmptiedWhereItStands) {
#ifdef _WIN32
  GTEST_SKIP() << "inodes, modes and user.* attributes are POSIX matters";
#else
  WriteBytes(DebugPath(), "an earlier run's log\r\n");
  ASSERT_EQ(chmod(DebugPath().c_str(), 0640), 0);
  // Not every file system takes user attributes, so a failure here is remembered and the other
  // checks still run. The 4 bytes are stored without a terminating null.
  const bool xattrs = setxattr(DebugPath().c_str(), "user.zelk", "kept", 4, 0) == 0;
  struct stat before {};
  ASSERT_EQ(stat(DebugPath().c_str(), &before), 0);
  // This descriptor stays open across both runs. Had a run put a new file in the log's place, it
  // would go on showing the old text.
  const int reader = open(DebugPath().c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  for (const char* id : {"1", "2"}) {
    SCOPED_TRACE(id);
    ProcessResult result = Run({WriteToDo(std::string("configfile,cfg-") + id + "\n")});
    EXPECT_EQ(result.exitStatus, 0);
    const std::string expected = LogHead(DebugPath()) + ToDoReadLines() +
                                 Crlf(std::string("\n Config File = 'cfg-") + id + "'\n\n") +
                                 EndLines();
    // The buffer has 100 bytes more than the expected text, so that leftovers of an earlier log
    // behind it show up as a difference.
    std::string seen(expected.size() + 100, '\0');
    // Reading at offset 0 each time leaves no file position to reset between the runs.
    const ssize_t got = pread(reader, seen.data(), seen.size(), 0);
    ASSERT_GE(got, 0);
    seen.resize(static_cast<std::size_t>(got));
    EXPECT_EQ(seen, expected);
    struct stat after {};
    ASSERT_EQ(stat(DebugPath().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    if (xattrs) {
      // The zeroed buffer is longer than the value, which ends the 4 bytes with a null for the
      // string made of them.
      char value[8] = {};
      EXPECT_EQ(getxattr(DebugPath().c_str(), "user.zelk", value, sizeof value), 4);
      EXPECT_EQ(std::string(value), "kept");
    }
  }
  close(reader);
  // The skip comes last, so that the inode, the mode and the text have been checked by then.
  if (!xattrs) GTEST_SKIP() << "the test folder's file system takes no user.* attribute";
#endif
}

}  // namespace
