// What a replacement hands to the device, seen in the system calls of the
// real run under strace (POSIX only; skipped where strace cannot run): the
// new file gets its permissions through its descriptor before it is closed,
// and the folder is synced after the rename, so that a power cut after the
// run cannot bring the old file back.
#include <sys/stat.h>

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

TEST_F(Durability, PermissionsGoThroughTheDescriptorAndTheFolderIsSyncedAfterTheRename) {
  if (!fs::exists(kStrace) || RunProcess(kStrace, {"strace", "-qq", "true"}, root, root).exitStatus)
    GTEST_SKIP() << "strace cannot trace here";
  const std::string todo =
      WriteToDo("decryptConfigurationFile\nconfigure\nDefinition,new\nENDconfigure\n");
  for (const char* name : {"zelkconfDECOD.txt", "zelkconf.txt"}) {
    SCOPED_TRACE(name);
    WriteConfig({"Definition,old"});
    WriteBytes(install / "zelkconfDECOD.txt", "an older copy\r\n");
    fs::permissions(install / name,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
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
    const std::size_t open =
        Find(lines, 0, "open(at)?\\(.*\"" + temp + "\".*O_EXCL.*= ([0-9]+)$", &created);
    ASSERT_LT(open, rename);
    const std::string fd = created[2].str();
    // The permissions of the old file, given to the open one before it is closed.
    const std::size_t fchmod = Find(lines, open, "fchmod\\(" + fd + ", 0640\\)\\s*= 0");
    const std::size_t close = Find(lines, open, "close\\(" + fd + "\\)");
    EXPECT_LT(fchmod, close);
    EXPECT_LT(close, rename);
    EXPECT_EQ(Find(lines, 0, "chmod(at)?\\(.*\"" + temp + "\""), lines.size());
    // After the rename, the folder opened and synced.
    std::smatch opened;
    const std::size_t openFolder =
        Find(lines, rename, "open(at)?\\(.*\"" + folder + "\".*O_DIRECTORY.*= ([0-9]+)$", &opened);
    ASSERT_LT(openFolder, lines.size());
    EXPECT_LT(Find(lines, openFolder, "fsync\\(" + opened[2].str() + "\\)\\s*= 0"), lines.size());
    EXPECT_EQ(fs::status(install / name).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  }
}

}  // namespace
