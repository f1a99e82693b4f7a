#include "base/file_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "base/file_error.h"
#include "base/file_system_fixture.h"
#include "base/stream_text.h"
#include "base/system_paths.h"
#include "test_devices.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#endif

namespace {

namespace fs = std::filesystem;

TEST_F(FilesTest, NonAsciiNamesReachTheFileOfThatName) {
  const std::string file = Path(u8"Zé Жelk €.txt");
  Write(file, "line\n");
  EXPECT_EQ(Names(), std::vector<std::string>{Utf8(u8"Zé Жelk €.txt")});
  EXPECT_EQ(Read(file), "line\n");
  EXPECT_TRUE(fs::is_regular_file(PathFromUtf8(file)));
  EXPECT_EQ(Utf8FromPath(PathFromUtf8(file)), file);
  EXPECT_FALSE(IsDirectory(file));
  EXPECT_EQ(OpenFile(Path(u8"Ze Zhelk E.txt"), "r").value, nullptr);
}

TEST_F(FilesTest, NoOpenedFileReachesTheProgramsTheRunStarts) {
  const std::string path = Path(u8"kept-\u00e9.txt");
  Write(path, "text\n");
  for (const char* mode : {"r", "w", "a"}) {
    FileHandle file = OpenFile(path, mode).value;
    ASSERT_TRUE(file != nullptr) << mode;
    EXPECT_FALSE(ReachesChildren(file.get())) << mode;
  }
  FileHandle log = OpenForWriting(path).value;
  ASSERT_TRUE(log != nullptr);
  EXPECT_FALSE(ReachesChildren(log.get()));
  log.reset();
  ASSERT_FALSE(RemoveFile(path).failed());
  FileHandle created = CreateExclusive(path).value;
  ASSERT_TRUE(created != nullptr);
  EXPECT_FALSE(ReachesChildren(created.get()));
}

TEST(KindOfMissing, NothingThereIsNothingAndALinkToNothingIsRefused) {
  FileResult<FileKind> nothing = KindOfMissing(false);
  EXPECT_EQ(nothing.value, FileKind::kNothing);
  EXPECT_FALSE(nothing.error.failed());
  FileResult<FileKind> link = KindOfMissing(true);
  EXPECT_EQ(link.value, FileKind::kOther);
  EXPECT_EQ(link.error.refusal, FileRefusal::kDanglingLink);
}

TEST_F(FilesTest, LinkToNothingIsRefusedOnEveryPlatform) {
  const std::string link = Path(u8"link-\u00e9.txt");
  std::error_code error;
  fs::create_symlink(fs::path(PathFromUtf8(Path(u8"gone.txt"))), PathFromUtf8(link), error);
  if (error) {
    // Wine and an unprivileged Windows account make no symbolic links.
    GTEST_SKIP() << "no symbolic link can be made here: " << error.message();
  }
  FileResult<FileKind> kind = KindOfFile(link);
  EXPECT_EQ(kind.value, FileKind::kOther);
  EXPECT_EQ(kind.error.refusal, FileRefusal::kDanglingLink);
  EXPECT_EQ(KindOfFile(Path(u8"gone.txt")).value, FileKind::kNothing);
}

// Only the platform's separators end a folder part: on POSIX a backslash is
// a byte of a name like any other.
TEST(FolderOf, SplitsAtThePlatformsSeparatorsOnly) {
  const bool posix = fs::path::preferred_separator == '/';
  struct Case {
    std::string path;
    std::string folder;
  };
  const Case cases[] = {
      {"", ""},
      {"log.txt", ""},
      {"logs/log.txt", "logs/"},
      {"/var/log/", "/var/log/"},
      {"my\\log.txt", posix ? "" : "my\\"},
      {"a/b\\c.txt", posix ? "a/" : "a/b\\"},
      {"C:log.txt", posix ? "" : "C:"},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
}

// A name leads to a file to come by its own name in the same folder, or as a
// link to such a name; a file that is there already is no file to come.
TEST_F(FilesTest, LeadsToFileToComeByNameOrThroughALink) {
  const std::string toCome = Path(u8"zelklog.txt");
  EXPECT_TRUE(LeadsToFileToCome(toCome, toCome));
  EXPECT_FALSE(LeadsToFileToCome(Path(u8"other.txt"), toCome));
  std::error_code error;
  fs::create_symlink(PathFromUtf8(toCome), PathFromUtf8(Path(u8"link.txt")), error);
  if (!error) {
    fs::create_symlink("zelklog.txt", PathFromUtf8(Path(u8"relative.txt")), error);
  }
  if (error) {
    // Wine and an unprivileged Windows account make no symbolic links.
    GTEST_SKIP() << "no symbolic link can be made here: " << error.message();
  }
  EXPECT_TRUE(LeadsToFileToCome(Path(u8"link.txt"), toCome));
  EXPECT_TRUE(LeadsToFileToCome(Path(u8"relative.txt"), toCome));
  Write(toCome, "made");
  EXPECT_FALSE(LeadsToFileToCome(Path(u8"link.txt"), toCome));
}

TEST_F(FilesTest, FolderIsNoFile) {
  const std::string folder = Path(u8"Жfolder€");
  fs::create_directory(PathFromUtf8(folder));
  EXPECT_TRUE(IsDirectory(folder));
  EXPECT_EQ(OpenFile(folder, "r").value, nullptr);
  EXPECT_EQ(OpenFile(folder, "a").value, nullptr);
  EXPECT_FALSE(IsDirectory(Path(u8"missingé")));
}

TEST_F(FilesTest, RemoveFileLeavesNothingAndMissingCountsAsRemoved) {
  const std::string file = Path(u8"é.log");
  Write(file, "x");
  EXPECT_FALSE(RemoveFile(file).failed());
  EXPECT_TRUE(Names().empty());
  EXPECT_FALSE(RemoveFile(file).failed());
}

TEST_F(FilesTest, RenameOverReplacesTheTargetAndFailsWithoutASource) {
  const std::string from = Path(u8"Ж.tmp");
  const std::string to = Path(u8"€.cfg");
  Write(from, "new\n");
  Write(to, "old\n");
  EXPECT_FALSE(RenameOver(from, to).failed());
  EXPECT_EQ(Names(), std::vector<std::string>{Utf8(u8"€.cfg")});
  EXPECT_EQ(Read(to), "new\n");
  EXPECT_TRUE(RenameOver(from, to).failed());
  EXPECT_EQ(Read(to), "new\n");
}

TEST_F(FilesTest, SameFileGoesByIdentityNotSpelling) {
  const std::string file = Path(u8"Жlog.txt");
  Write(file, "log");
  Write(Path(u8"Жother.txt"), "other");
  fs::create_directory(PathFromUtf8(Path(u8"sub")));
  const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
  EXPECT_TRUE(SameFile(file, file));
  EXPECT_TRUE(SameFile(dir + "." + sep + Utf8(u8"Жlog.txt"), file));
  EXPECT_TRUE(SameFile(dir + "sub" + sep + ".." + sep + Utf8(u8"Жlog.txt"), file));
  EXPECT_FALSE(SameFile(Path(u8"Жother.txt"), file));
  EXPECT_FALSE(SameFile(Path(u8"Жmissing.txt"), file));
  EXPECT_FALSE(SameFile(Path(u8"Жmissing.txt"), Path(u8"Жmissing.txt")));
}

// The permissions go to the open file, whatever has come to stand at its
// name: here it was moved away and another file put in its place.
TEST_F(FilesTest, CopyPermissionsCarriesReadOnlyToTheOpenFile) {
  const std::string readOnly = Path(u8"read-only é");
  const std::string created = Path(u8"created Ж");
  const std::string moved = Path(u8"moved Ж");
  Write(readOnly, "");
  fs::permissions(PathFromUtf8(readOnly),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  FileHandle file = CreateExclusive(created).value;
  ASSERT_NE(file, nullptr);
  fs::rename(PathFromUtf8(created), PathFromUtf8(moved));
  Write(created, "someone's");
  const fs::perms someones = fs::status(PathFromUtf8(created)).permissions();
  EXPECT_FALSE(CopyPermissions(readOnly, file.get()).failed());
  EXPECT_TRUE(CopyPermissions(Path(u8"missing €"), file.get()).failed());
  file.reset();
  EXPECT_EQ(fs::status(PathFromUtf8(moved)).permissions(),
            fs::status(PathFromUtf8(readOnly)).permissions());
  EXPECT_EQ(fs::status(PathFromUtf8(moved)).permissions() & fs::perms::owner_write,
            fs::perms::none);
  EXPECT_EQ(fs::status(PathFromUtf8(created)).permissions(), someones);
  fs::permissions(PathFromUtf8(readOnly), fs::perms::owner_write, fs::perm_options::add);
  fs::permissions(PathFromUtf8(moved), fs::perms::owner_write, fs::perm_options::add);
}

// Not valid UTF-8: a Latin-1 é and a cut sequence. POSIX takes the bytes as
// the name; Windows has no name of that form and must not make one up.
TEST_F(FilesTest, NameThatIsNotUtf8IsNeverChangedIntoAnother) {
  for (const std::string& name : {std::string("Z\xE9.cfg"), std::string("Z\xD0.cfg")}) {
    const std::string path = dir + name;
    bool created = OpenFile(path, "w").value != nullptr;
    EXPECT_EQ(Names(), created ? std::vector<std::string>{name} : std::vector<std::string>{});
    EXPECT_EQ(OpenFile(path, "r").value != nullptr, created);
    EXPECT_EQ(SameFile(path, path), created);
    EXPECT_FALSE(RemoveFile(path).failed());
    EXPECT_TRUE(Names().empty());
  }
}

// Runs that share a file take it one after the other: a second holder
// waits, no longer than it was told, and gets it once the first lets go.
TEST_F(FilesTest, LockForRunWaitsForTheHolderWithABound) {
  const std::string log = Path(u8"zelklog €.txt");
  FileHandle first = OpenInPlace(log).value.file;
  FileHandle second = OpenInPlace(log).value.file;
  ASSERT_TRUE(first != nullptr && second != nullptr);
  ASSERT_FALSE(LockForRun(first.get(), std::chrono::milliseconds(0)).failed());
  const auto started = std::chrono::steady_clock::now();
  FileError refused = LockForRun(second.get(), std::chrono::milliseconds(150));
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(150));
  EXPECT_EQ(refused.refusal, FileRefusal::kHeldByAnotherRun);
  EXPECT_EQ(ErrorText(refused), "Locked by another program for longer than a run waits");
  // The lock holds back no one's reads or writes of the content.
  ASSERT_FALSE(WriteText(second.get(), "written while held\n").failed());
  ASSERT_EQ(std::fflush(second.get()), 0);
  EXPECT_EQ(Read(log), "written while held\n");
  UnlockForRun(first.get());
  EXPECT_FALSE(LockForRun(second.get(), std::chrono::milliseconds(0)).failed());
  ASSERT_FALSE(CloseChecked(std::move(second)).failed());
  ASSERT_FALSE(CloseChecked(std::move(first)).failed());
}

// A device is opened without waiting (O_NONBLOCK), and left blocking once
// open: a write that would have to wait is then waited for, never lost as
// EAGAIN.
TEST_F(FilesTest, ADeviceOpenedInPlaceIsLeftBlocking) {
#ifdef _WIN32
  GTEST_SKIP() << "no device nodes to make";
#else
  const std::string device = Path(u8"null device");
  if (std::string why = MakeTestDevice(device, TestDevice::kNull); !why.empty()) {
    GTEST_SKIP() << why;
  }
  FileResult<OpenedFile> opened = OpenInPlace(device);
  ASSERT_NE(opened.value.file, nullptr) << ErrorText(opened.error);
  EXPECT_FALSE(opened.value.created);
  const int status = fcntl(fileno(opened.value.file.get()), F_GETFL);
  ASSERT_GE(status, 0);
  EXPECT_EQ(status & O_NONBLOCK, 0);
#endif
}

// OpenInPlace tells whether it made the file, and a file it did not make
// keeps its content until EmptyInPlace.
TEST_F(FilesTest, OpenInPlaceKeepsTheContentAndTellsWhatItMade) {
  const std::string path = Path(u8"in place Ж.txt");
  FileResult<OpenedFile> made = OpenInPlace(path);
  ASSERT_TRUE(made.value.file != nullptr);
  EXPECT_TRUE(made.value.created);
  ASSERT_FALSE(WriteText(made.value.file.get(), "kept\n").failed());
  ASSERT_FALSE(CloseChecked(std::move(made.value.file)).failed());
  FileResult<OpenedFile> again = OpenInPlace(path);
  ASSERT_TRUE(again.value.file != nullptr);
  EXPECT_FALSE(again.value.created);
  EXPECT_EQ(Read(path), "kept\n");
  EXPECT_TRUE(NamesOpenFile(path, again.value.file.get()));
  EXPECT_FALSE(EmptyInPlace(again.value.file.get()).failed());
  EXPECT_EQ(Read(path), "");
  EXPECT_FALSE(RemoveOpenFile(path, again.value.file.get()).failed());
  ASSERT_FALSE(CloseChecked(std::move(again.value.file)).failed());
  EXPECT_TRUE(Names().empty());
}

#ifndef _WIN32
// A FIFO that takes the name between any look at it and the open is never
// waited on: the name swaps between a file and a FIFO while it is opened
// again and again. An open that waits is let go by a reader of the FIFO, and
// fails the test.
TEST_F(FilesTest, AFifoSwappedInBeforeTheOpenIsNeverWaitedOn) {
  const std::string name = Path(u8"target"), spare = Path(u8"spare");
  Write(name, "a regular file\n");
  ASSERT_EQ(mkfifo(spare.c_str(), 0666), 0);
  std::atomic<bool> done{false};
  std::thread swapper([&] {
    while (!done) (void)renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, spare.c_str(), RENAME_EXCHANGE);
  });
  int opened = 0, refused = 0;
  // Until both were seen, under a bound: on a loaded machine the swapper may
  // not run for many opens in a row.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::future<void> opens = std::async(std::launch::async, [&] {
    for (int i = 0; i < 3000 || ((opened == 0 || refused == 0) &&
                                 std::chrono::steady_clock::now() < until);
         ++i) {
      FileResult<OpenedFile> file = OpenInPlace(name);
      if (file.value.file) {
        struct stat info {};
        EXPECT_EQ(fstat(fileno(file.value.file.get()), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        ++opened;
      } else {
        EXPECT_EQ(file.error.refusal, FileRefusal::kNotRegular);
        ++refused;
      }
      FileError probe = CanOpenForWriting(name);
      EXPECT_TRUE(!probe.failed() || probe.refusal == FileRefusal::kNotRegular);
    }
  });
  bool waited = false;
  while (opens.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    waited = true;
    for (const std::string& path : {name, spare}) close(open(path.c_str(), O_RDONLY | O_NONBLOCK));
  }
  done = true;
  swapper.join();
  EXPECT_FALSE(waited) << "an open waited on a FIFO";
  EXPECT_GT(opened, 0);
  EXPECT_GT(refused, 0);
}
#endif

}  // namespace
