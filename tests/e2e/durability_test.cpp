// What a replacement hands to the device, seen in the system calls of the
// real run under strace (POSIX only; skipped where strace cannot run): the
// new file is created with no permission the old one lacks, gets the old
// one's permissions through its descriptor and is synced before it is
// closed, and the folder is synced after the rename, so that a power cut
// after the run cannot bring the old file back.
#include <sys/stat.h>

#include <cstdio>
#include <regex>
#include <sstream>

#include "e2e_fixture.h"

namespace {

const fs::path kStrace = "/usr/bin/strace";

class Durability : public ZelkrunTest {
 protected:
  // The system calls that matter here, one a line, of a run of todo.
  std::vector<std::string> TracedRun(const std::string& todo) {
    const fs::path trace = root / "trace.txt";
    ProcessResult result = RunProcess(
        kStrace,
        // LeakSanitizer cannot run under ptrace; the other sanitizers can.
        {"strace", "-f", "-qq", "-E", "ASAN_OPTIONS=detect_leaks=0", "-o", trace.string(), "-e",
         "trace=openat,open,fchmod,fchmodat,chmod,fsync,fdatasync,rename,renameat,renameat2,close",
         ZelkrunPath().string(), todo},
        work, root);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    std::vector<std::string> lines;
    std::istringstream text(ReadBytes(trace));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
};

// The index of the first line from start on that matches pattern; lines.size() when none.
std::size_t Find(const std::vector<std::string>& lines, std::size_t start,
                 const std::string& pattern, std::smatch* match = nullptr) {
  const std::regex expression(pattern);
  for (std::size_t i = start; i < lines.size(); ++i) {
    std::smatch found;
    if (std::regex_search(lines[i], found, expression)) {
      if (match != nullptr) *match = found;
      return i;
    }
  }
  return lines.size();
}

std::string Quoted(const std::string& path) {
  return std::regex_replace(path, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

TEST_F(Durability, TheNewFileIsMadePrivateAndSyncedBeforeTheRenameAndTheFolderAfterIt) {
  if (!fs::exists(kStrace) || RunProcess(kStrace, {"strace", "-qq", "true"}, root, root).exitStatus)
    GTEST_SKIP() << "strace cannot trace here";
  const std::string todo = WriteToDo(
      "decryptConfigurationFile\nconfigure\nDefinition,new,variant,program\nnew,default,"
      "zelkrun\nENDconfigure\n");
  using fs::perms;
  for (const char* name : {"zelkconfDECOD.txt", "zelkconf.txt"}) {
    for (perms mode : {perms::owner_read | perms::owner_write | perms::group_read,
                       perms::owner_read | perms::owner_write}) {
      const unsigned octal = static_cast<unsigned>(mode);
      SCOPED_TRACE(std::string(name) + ", mode " + std::to_string(octal));
      WriteConfig({"Definition,old"});
      WriteBytes(install / "zelkconfDECOD.txt", "an older copy\r\n");
      fs::permissions(install / name, mode);
      const std::vector<std::string> lines = TracedRun(todo);
      const std::string folder = Quoted(InstallPrefix());
      std::smatch renamed;
      const std::size_t rename = Find(lines, 0,
                                      "rename(at2?)?\\(.*\"(" + folder +
                                          "zelk-[0-9a-f]{16}\\.tmp)\", .*\"" + folder + name + "\"",
                                      &renamed);
      ASSERT_LT(rename, lines.size());
      const std::string temp = Quoted(renamed[2].str());
      std::smatch created;
      const std::size_t open = Find(
          lines, 0, "open(at)?\\(.*\"" + temp + "\".*O_EXCL[^,]*, (0[0-7]+)\\) = ([0-9]+)$", &created);
      ASSERT_LT(open, rename);
      // Created with no permission the old file lacks: at no moment can
      // anyone read the new one whom the old one kept out.
      const unsigned createdMode = static_cast<unsigned>(std::stoul(created[2].str(), nullptr, 8));
      EXPECT_EQ(createdMode & ~octal, 0u) << created[2].str();
      const std::string fd = created[3].str();
      // The permissions of the old file given to the open one, and its bytes
      // handed to the device, before it is closed and renamed.
      char chmod[32];
      std::snprintf(chmod, sizeof chmod, "fchmod\\(%s, 0%o\\)\\s*= 0", fd.c_str(), octal);
      const std::size_t fchmod = Find(lines, open, chmod);
      const std::size_t synced = Find(lines, open, "f(data)?sync\\(" + fd + "\\)\\s*= 0");
      const std::size_t close = Find(lines, open, "close\\(" + fd + "\\)");
      EXPECT_LT(fchmod, close);
      EXPECT_LT(synced, close);
      EXPECT_LT(close, rename);
      EXPECT_EQ(Find(lines, 0, "chmod(at)?\\(.*\"" + temp + "\""), lines.size());
      // After the rename, the folder opened and synced.
      std::smatch opened;
      const std::size_t openFolder = Find(
          lines, rename, "open(at)?\\(.*\"" + folder + "\".*O_DIRECTORY.*= ([0-9]+)$", &opened);
      ASSERT_LT(openFolder, lines.size());
      EXPECT_LT(Find(lines, openFolder, "fsync\\(" + opened[2].str() + "\\)\\s*= 0"),
                lines.size());
      EXPECT_EQ(fs::status(install / name).permissions() & perms::all, mode);
    }
  }
}

}  // namespace
