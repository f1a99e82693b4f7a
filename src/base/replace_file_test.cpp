#include "base/replace_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "base/fatal.h"
#include "base/file_system.h"
#include "base/stream_text.h"
#include "temp_dir.h"
#include "test_devices.h"

#ifndef _WIN32
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#endif

namespace fs = std::filesystem;

#ifndef _WIN32
namespace {
// Set by a test: the next fdopen of the process fails as it does when memory
// runs out, so that the path of a created file without a stream can be seen.
bool failNextFdopen = false;
}  // namespace

extern "C" FILE* fdopen(int fd, const char* mode) noexcept {
  if (failNextFdopen) {
    failNextFdopen = false;
    errno = ENOMEM;
    return nullptr;
  }
  using Fdopen = FILE* (*)(int, const char*);
  static const auto real = reinterpret_cast<Fdopen>(dlsym(RTLD_NEXT, "fdopen"));
  return real(fd, mode);
}
#endif

namespace {

class ReplaceFile : public ::testing::Test {
 protected:
  void SetUp() override { target = (dir() / "zelkconf.txt").string(); }
  const fs::path& dir() const { return folder.path; }

  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> Names() const { return NamesIn(dir()); }
  static std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir folder{"zelkrun-replace-"};
  std::string target;
};

TEST_F(ReplaceFile, CommitPutsTheNewBytesInPlaceOfTheOld) {
  Write(target, "old");
  PendingFile pending;
  ASSERT_FALSE(BeginReplace(target, &pending).failed());
  EXPECT_EQ(Read(target), "old");
  const std::string tempName = fs::path(pending.tempPath).filename().string();
  EXPECT_EQ(Names(), (std::vector<std::string>{tempName, "zelkconf.txt"}));
  EXPECT_EQ(tempName.size(), std::string("zelk-0123456789abcdef.tmp").size()) << tempName;
  EXPECT_EQ(tempName.find_first_not_of("0123456789abcdef", 5), 21u) << tempName;
  ASSERT_FALSE(WritePending(&pending, "new\r\n").failed());
  EXPECT_EQ(Read(target), "old");
  ASSERT_FALSE(CommitReplace(&pending).failed());
  EXPECT_EQ(Read(target), "new\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"zelkconf.txt"});
}

TEST(TempPathFor, AFixedShortNameWithTheTokenInTheTargetsFolder) {
  const std::string longName(240, 'n');
  struct Case {
    std::uint64_t token;
    std::string target;
    std::string path;
  };
  const Case cases[] = {
      {0, "dir/zelkconf.txt", "dir/zelk-0000000000000000.tmp"},
      {0xA, "zelkconf.txt", "zelk-000000000000000a.tmp"},
      {0x0123456789ABCDEF, "/a/b/" + longName, "/a/b/zelk-0123456789abcdef.tmp"},
      {~std::uint64_t{0}, "dir/" + longName + ".cfg", "dir/zelk-ffffffffffffffff.tmp"},
  };
  for (const Case& c : cases) EXPECT_EQ(TempPathFor(c.target, c.token), c.path) << c.target;
}

TEST_F(ReplaceFile, CreateExclusiveOpensNothingThatIsThere) {
  Write(dir() / "taken.tmp", "someone's");
  EXPECT_EQ(CreateExclusive((dir() / "taken.tmp").string()).value, nullptr);
  EXPECT_EQ(Read(dir() / "taken.tmp"), "someone's");
  EXPECT_NE(CreateExclusive((dir() / "fresh.tmp").string()).value, nullptr);
  EXPECT_EQ(Read(dir() / "fresh.tmp"), "");
  EXPECT_EQ(Names(), (std::vector<std::string>{"fresh.tmp", "taken.tmp"}));
}

// A file created for a stream that cannot be had is of no use to anyone: it
// goes, and the reason is the stream's own, never a taken name (EEXIST),
// which would send the caller on to another name.
TEST_F(ReplaceFile, CreateExclusiveWithoutAStreamLeavesNoFile) {
  const std::string path = (dir() / "zelk-0000000000000000.tmp").string();
#ifndef _WIN32
  failNextFdopen = true;
  const int expected = ENOMEM;
#else
  // The C runtime's table of streams full, its table of descriptors not.
  std::vector<std::FILE*> streams;
  while (streams.size() < 100000) {
    std::FILE* stream = std::fopen("NUL", "rb");
    if (stream == nullptr) break;
    streams.push_back(stream);
  }
  const int expected = EMFILE;
#endif
  errno = EEXIST;
  FileResult<FileHandle> created = CreateExclusive(path);
#ifndef _WIN32
  failNextFdopen = false;
#else
  for (std::FILE* stream : streams) std::fclose(stream);
#endif
  EXPECT_EQ(created.value, nullptr);
  EXPECT_EQ(created.error.code, expected);
  EXPECT_EQ(Names(), std::vector<std::string>{});
}

TEST_F(ReplaceFile, CreateExclusiveFollowsNoLink) {
#ifdef _WIN32
  GTEST_SKIP() << "creating symbolic links there needs rights a test run does not have";
#endif
  Write(dir() / "taken.tmp", "someone's");
  fs::create_symlink("taken.tmp", dir() / "to-file.tmp");
  fs::create_symlink("nowhere.tmp", dir() / "to-nowhere.tmp");
  EXPECT_EQ(CreateExclusive((dir() / "to-file.tmp").string()).value, nullptr);
  EXPECT_EQ(CreateExclusive((dir() / "to-nowhere.tmp").string()).value, nullptr);
  EXPECT_EQ(Read(dir() / "taken.tmp"), "someone's");
  EXPECT_EQ(Names(), (std::vector<std::string>{"taken.tmp", "to-file.tmp", "to-nowhere.tmp"}));
}

TEST_F(ReplaceFile, CommitCreatesAMissingTarget) {
  PendingFile pending;
  ASSERT_FALSE(BeginReplace(target, &pending).failed());
  ASSERT_FALSE(CommitReplace(&pending).failed());
  EXPECT_EQ(Read(target), "");
  EXPECT_EQ(Names(), std::vector<std::string>{"zelkconf.txt"});
}

TEST_F(ReplaceFile, AbandonLeavesTheTargetAndNoTemporaryFile) {
  Write(target, "old");
  PendingFile pending;
  ASSERT_FALSE(BeginReplace(target, &pending).failed());
  ASSERT_FALSE(WritePending(&pending, "new").failed());
  AbandonReplace(&pending);
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"zelkconf.txt"});
}

TEST_F(ReplaceFile, TargetsThatCannotBeReplacedAreRefusedUpFront) {
  fs::create_directories(dir() / "folder");
  const std::string cases[] = {
      "",
      (dir() / "folder").string(),
      (dir() / "folder").string() + static_cast<char>(fs::path::preferred_separator),
      (dir() / "missing" / "zelkconf.txt").string(),
  };
  for (const std::string& path : cases) {
    PendingFile pending;
    EXPECT_TRUE(BeginReplace(path, &pending).failed()) << path;
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"folder"});
  EXPECT_TRUE(fs::is_empty(dir() / "folder"));
}

// The check without creating: the answer BeginReplace would give, with
// nothing created, opened for writing in place or changed on the way.
TEST_F(ReplaceFile, CanReplaceAnswersAsBeginReplaceWouldAndCreatesNothing) {
  const char separator = static_cast<char>(fs::path::preferred_separator);
  fs::create_directories(dir() / "folder");
  fs::create_directories(dir() / "closed");
  Write(dir() / "existing.txt", "old");
  Write(dir() / "read-only.txt", "old");
  fs::permissions(dir() / "read-only.txt", fs::perms::owner_write, fs::perm_options::remove);
  Write(dir() / "closed" / "existing.txt", "old");
  // A folder that takes no new file: nothing in it is replaced, as nothing
  // could be without writing it in place.
  fs::permissions(dir() / "closed", fs::perms::owner_write, fs::perm_options::remove);
  struct Case {
    std::string path;
    std::optional<bool> replaceable;  // none: as the process's rights have it
  };
  const Case cases[] = {
      {target, true},
      {(dir() / "existing.txt").string(), true},
      {"", false},
      {(dir() / "folder").string(), false},
      {(dir() / "folder").string() + separator, false},
      {(dir() / "missing" / "zelkconf.txt").string(), false},
      {(dir() / "read-only.txt").string(), std::nullopt},
      {(dir() / "closed" / "new.txt").string(), std::nullopt},
      {(dir() / "closed" / "existing.txt").string(), std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<std::string> before = Names();
    bool can = !CanReplace(c.path).failed();
    EXPECT_EQ(Names(), before) << c.path;
    if (c.replaceable.has_value()) {
      EXPECT_EQ(can, *c.replaceable) << c.path;
    }
    PendingFile pending;
    EXPECT_EQ(!BeginReplace(c.path, &pending).failed(), can) << c.path;
    AbandonReplace(&pending);
  }
  EXPECT_EQ(Read(dir() / "existing.txt"), "old");
  EXPECT_EQ(Read(dir() / "closed" / "existing.txt"), "old");
  fs::permissions(dir() / "closed", fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(NamesIn(dir() / "closed"), std::vector<std::string>{"existing.txt"});
  fs::permissions(dir() / "read-only.txt", fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(ReplaceFile, AFailedRenameKeepsTheTargetAndRemovesTheTemporaryFile) {
  // The target turns into a folder after the start: the rename cannot replace it.
  PendingFile pending;
  ASSERT_FALSE(BeginReplace(target, &pending).failed());
  fs::create_directories(fs::path(target) / "inside");
  EXPECT_TRUE(CommitReplace(&pending).failed());
  EXPECT_TRUE(fs::is_directory(fs::path(target) / "inside"));
  EXPECT_EQ(Names(), std::vector<std::string>{"zelkconf.txt"});
}

TEST_F(ReplaceFile, FilesBesideTheTargetAreLeftAlone) {
  // What a run of an earlier version may have left, and a file of anyone else.
  const std::vector<std::pair<std::string, std::string>> others = {
      {"zelkconf.txt.rebuild.tmp", "left over\r\n"}, {"notes.txt", "someone's\r\n"}};
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "commit" : "abandon");
    Write(target, "old");
    for (const auto& [name, bytes] : others) Write(dir() / name, bytes);
    PendingFile pending;
    ASSERT_FALSE(BeginReplace(target, &pending).failed());
    ASSERT_FALSE(WritePending(&pending, "new").failed());
    if (commit) {
      EXPECT_FALSE(CommitReplace(&pending).failed());
    } else {
      AbandonReplace(&pending);
    }
    EXPECT_EQ(Read(target), commit ? "new" : "old");
    for (const auto& [name, bytes] : others) EXPECT_EQ(Read(dir() / name), bytes) << name;
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"notes.txt", "zelkconf.txt", "zelkconf.txt.rebuild.tmp"}));
  }
}

TEST_F(ReplaceFile, TwoReplacementsAtOnceKeepApart) {
  PendingFile first;
  PendingFile second;
  ASSERT_FALSE(BeginReplace(target, &first).failed());
  ASSERT_FALSE(BeginReplace(target, &second).failed());
  EXPECT_NE(first.tempPath, second.tempPath);
  ASSERT_FALSE(WritePending(&first, "first").failed());
  ASSERT_FALSE(WritePending(&second, "second").failed());
  EXPECT_FALSE(CommitReplace(&first).failed());
  EXPECT_EQ(Read(target), "first");
  EXPECT_FALSE(CommitReplace(&second).failed());
  EXPECT_EQ(Read(target), "second");
  EXPECT_EQ(Names(), std::vector<std::string>{"zelkconf.txt"});
}

TEST_F(ReplaceFile, TheNewFileKeepsThePermissionsOfTheOld) {
#ifdef _WIN32
  GTEST_SKIP() << "permissions there are the read-only attribute only, and a read-only target is "
                  "never replaced";
#endif
  // Two modes, so that whatever the umask, at least one differs from a new file's.
  using fs::perms;
  for (perms mode :
       {perms::owner_read | perms::owner_write,
        perms::owner_read | perms::owner_write | perms::group_read | perms::group_write}) {
    SCOPED_TRACE(static_cast<unsigned>(mode));
    Write(target, "old");
    fs::permissions(target, mode);
    PendingFile pending;
    ASSERT_FALSE(BeginReplace(target, &pending).failed());
    ASSERT_FALSE(CommitReplace(&pending).failed());
    EXPECT_EQ(static_cast<unsigned>(fs::status(target).permissions()), static_cast<unsigned>(mode));
  }
}

// The temporary file is made with its final mode or a narrower one, never
// first with a plain create's mode and narrowed at the end.
TEST_F(ReplaceFile, TheTemporaryFileIsNeverReadableByMoreThanTheTarget) {
#ifdef _WIN32
  GTEST_SKIP() << "a new file there takes its folder's access list, as the target did";
#else
  // A umask that takes nothing away, so that only the mode asked for counts.
  const mode_t umaskBefore = umask(0);
  struct Case {
    std::optional<mode_t> target;  // nothing: a new target
    mode_t created;                // the temporary file's mode as created
    mode_t committed;
  };
  const Case cases[] = {
      {0600, 0600, 0600},
      {0640, 0600, 0640},
      {0604, 0600, 0604},
      {0200, 0200, 0200},
      {std::nullopt, 0666, 0666},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target ? std::to_string(*c.target) : "new");
    fs::remove(target);
    if (c.target) {
      Write(target, "old");
      ASSERT_EQ(chmod(target.c_str(), *c.target), 0);
    }
    PendingFile pending;
    ASSERT_FALSE(BeginReplace(target, &pending).failed());
    struct stat created {};
    ASSERT_EQ(fstat(fileno(pending.file.get()), &created), 0);
    EXPECT_EQ(created.st_mode & 07777, c.created);
    ASSERT_FALSE(CommitReplace(&pending).failed());
    struct stat committed {};
    ASSERT_EQ(stat(target.c_str(), &committed), 0);
    EXPECT_EQ(committed.st_mode & 07777, c.committed);
  }
  umask(umaskBefore);
#endif
}

TEST_F(ReplaceFile, ALinkStaysALink) {
#ifdef _WIN32
  GTEST_SKIP() << "creating symbolic links there needs rights a test run does not have";
#endif
  fs::create_directories(dir() / "real");
  fs::create_symlink(fs::path("real") / "zelkconf.txt", target);
  Write(dir() / "real" / "zelkconf.txt", "old");
  PendingFile pending;
  ASSERT_FALSE(BeginReplace(target, &pending).failed());
  ASSERT_FALSE(WritePending(&pending, "new").failed());
  ASSERT_FALSE(CommitReplace(&pending).failed());
  EXPECT_TRUE(fs::is_symlink(target));
  EXPECT_EQ(Read(dir() / "real" / "zelkconf.txt"), "new");
  EXPECT_EQ(Names(), (std::vector<std::string>{"real", "zelkconf.txt"}));
  EXPECT_EQ(NamesIn(dir() / "real"), std::vector<std::string>{"zelkconf.txt"});

  // A link to nothing is refused, as on Windows: replacing it would lose the
  // link, following it would create a file wherever it points.
  fs::remove(dir() / "real" / "zelkconf.txt");
  PendingFile refused;
  FileError error = BeginReplace(target, &refused);
  EXPECT_EQ(error.refusal, FileRefusal::kDanglingLink);
  EXPECT_EQ(ErrorText(error), "Symbolic link to a missing file");
  EXPECT_TRUE(CanReplace(target).failed());
  EXPECT_TRUE(fs::is_symlink(target));
  EXPECT_TRUE(fs::is_empty(dir() / "real"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"real", "zelkconf.txt"}));
}

TEST_F(ReplaceFile, CreateExclusiveNeverOpensALinkThatWinsTheRace) {
#ifdef _WIN32
  GTEST_SKIP() << "creating symbolic links there needs rights a test run does not have";
#endif
  // A second thread keeps putting a link to the victim at the name and taking
  // it away again, while this one keeps creating the name. Whichever wins,
  // the victim is never opened: a creation that succeeds made a file of its
  // own, and one that loses to the link fails.
  const fs::path victim = dir() / "victim";
  const fs::path name = dir() / "zelk-race.tmp";
  Write(victim, "someone's");
  std::atomic<bool> done{false};
  std::thread linker([&] {
    std::error_code error;
    while (!done) {
      fs::create_symlink(victim, name, error);
      if (fs::is_symlink(fs::symlink_status(name, error))) fs::remove(name, error);
      // Leaves the name free for a moment, so that a creation can win too.
      std::this_thread::yield();
    }
  });
  int created = 0;
  int refused = 0;
  // Bounded by time rather than by tries: on a loaded machine one side can
  // win thousands of rounds in a row.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((created < 100 || refused < 100) && std::chrono::steady_clock::now() < deadline) {
    FileHandle file = CreateExclusive(name.string()).value;
    if (!file) {
      ++refused;
      continue;
    }
    ++created;
    std::fputs("mine", file.get());
    file.reset();
    std::error_code error;
    EXPECT_EQ(fs::symlink_status(name, error).type(), fs::file_type::regular);
    fs::remove(name, error);
  }
  done = true;
  linker.join();
  EXPECT_EQ(Read(victim), "someone's");
  // Both outcomes came up, or the race was not run at all.
  EXPECT_GT(created, 0);
  EXPECT_GT(refused, 0);
}

TEST_F(ReplaceFile, WhatIsNoRegularFileIsNeverReplacedNorWaitedOn) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs, sockets and device links are POSIX matters";
#else
  const fs::path fifo = dir() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  const fs::path socketPath = dir() / "socket";
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  fs::create_directories(dir() / "folder");
  fs::create_symlink("fifo", dir() / "to-fifo");
  fs::create_symlink("folder", dir() / "to-folder");
  std::vector<std::string> cases = {"fifo", "socket", "folder", "to-fifo", "to-folder"};
  // A device node of this folder's own, which only a privileged process can make.
  if (MakeTestDevice(dir() / "device", TestDevice::kNull).empty()) {
    fs::create_symlink("device", dir() / "to-device");
    cases.insert(cases.end(), {"device", "to-device"});
  }
  const std::vector<std::string> before = Names();
  for (const std::string& name : cases) {
    // A FIFO without a reader would hold an open for writing here for ever.
    PendingFile pending;
    EXPECT_TRUE(BeginReplace((dir() / name).string(), &pending).failed()) << name;
    EXPECT_EQ(Names(), before) << name;
  }
  EXPECT_EQ(fs::status(dir() / "fifo").type(), fs::file_type::fifo);
  EXPECT_EQ(fs::status(dir() / "to-device").type(), fs::file_type::character);
  close(listener);
#endif
}

// A rename splits the names: the target gets the new file, every other name
// keeps the old one whole, and a failed replacement changes neither.
TEST_F(ReplaceFile, AHardLinkedTargetIsReplacedAndItsOtherNamesKeepTheOldFile) {
  const std::string old(3000, 'o');
  Write(target, old);
  std::error_code error;
  fs::create_hard_link(target, dir() / "other-name", error);
  if (error || fs::hard_link_count(target) != 2) GTEST_SKIP() << "no hard links here";
  PendingFile pending;
  ASSERT_FALSE(BeginReplace(target, &pending).failed());
  EXPECT_EQ(pending.otherNames, 1u);
  ASSERT_FALSE(WritePending(&pending, "new\r\n").failed());
  EXPECT_EQ(Read(target), old);
  ASSERT_FALSE(CommitReplace(&pending).failed());
  EXPECT_EQ(Read(target), "new\r\n");
  EXPECT_EQ(Read(dir() / "other-name"), old);
  EXPECT_EQ(fs::hard_link_count(target), 1u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"other-name", "zelkconf.txt"}));

#ifndef _WIN32
  // Writes past 4000 bytes fail, as on a device that fills up under them.
  Write(target, old);
  fs::remove(dir() / "other-name");
  fs::create_hard_link(target, dir() / "other-name");
  ASSERT_FALSE(BeginReplace(target, &pending).failed());
  ASSERT_FALSE(WritePending(&pending, std::string(5000, 'n')).failed());
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limit = saved;
  limit.rlim_cur = 4000;
  auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &limit);
  bool committed = !CommitReplace(&pending).failed();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedHandler);
  EXPECT_FALSE(committed);
  EXPECT_EQ(Read(target), old);
  EXPECT_EQ(Read(dir() / "other-name"), old);
  EXPECT_EQ(fs::hard_link_count(target), 2u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"other-name", "zelkconf.txt"}));
#endif
}

TEST_F(ReplaceFile, OwnerAndGroupAreKeptWhereTheProcessMayGiveThemAway) {
#ifdef _WIN32
  GTEST_SKIP() << "a new file there takes its owner and access list from its folder";
#else
  if (geteuid() != 0) GTEST_SKIP() << "only a privileged process can give a file to another owner";
  const uid_t owner = 65534;
  const gid_t group = 65534;
  Write(target, "old");
  ASSERT_EQ(chown(target.c_str(), owner, group), 0);
  PendingFile pending;
  ASSERT_FALSE(BeginReplace(target, &pending).failed());
  ASSERT_FALSE(WritePending(&pending, "new").failed());
  ASSERT_FALSE(CommitReplace(&pending).failed());
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, owner);
  EXPECT_EQ(info.st_gid, group);
  EXPECT_EQ(Read(target), "new");
#endif
}

// The fatal exit while a temporary file stands: the target keeps its bytes
// and nothing else is left in its folder.
TEST(ReplaceFileDeathTest, TheFatalExitDuringAReplacementLeavesNoTemporaryFile) {
  DeathTestDir folder("ZELKRUN_REPLACE_TEST_DIR", "zelkrun-replace-exit-");
  const fs::path target = folder.path / "zelkconf.txt";
  // A child that runs this body again finds the parent's file in place.
  if (folder.made) std::ofstream(target, std::ios::binary) << "old\r\n";
  EXPECT_EXIT(
      {
        PendingFile pending;
        if (BeginReplace(target.string(), &pending).failed()) std::_Exit(2);
        if (WritePending(&pending, "part of the new").failed()) std::_Exit(3);
        std::fflush(pending.file.get());
        FatalExit(" Cannot go on.");
      },
      ::testing::ExitedWithCode(1), "");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"zelkconf.txt"});
  std::ifstream in(target, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old\r\n");
}

}  // namespace
