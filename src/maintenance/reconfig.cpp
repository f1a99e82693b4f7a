#include "maintenance/reconfig.h"

#include <cerrno>
#include <new>
#include <stdexcept>
#include <vector>

#include "base/debug_log.h"
#include "base/fatal.h"
#include "base/file_failure.h"
#include "base/globals.h"
#include "base/raw_lines.h"
#include "base/replace_file.h"
#include "maintenance/config_text.h"
#include "maintenance/configure_block.h"
#include "tables/config_file.h"
#include "tables/todo_rows.h"

namespace {

// The replacement of the configuration file: of configFilePath when it is
// given and can be written, of the default location otherwise. Ends the run
// when neither can.
PendingFile BeginTarget(std::FILE* log, const std::optional<std::string>& configFilePath) {
  PendingFile target;
  if (configFilePath.has_value()) {
    if (BeginReplace(*configFilePath, &target)) return target;
    ReportFileFailure("replacing the configuration file", *configFilePath, errno);
    Trace(log, "\n Unable to open configFile = '%s' in Reconfig.\n", configFilePath->c_str());
  }
  std::string defaultPath = AllocString(
      LINE_MAX_CHARS + 1, "Insufficient memory available for debugFilePath in Reconfig.");
  defaultPath.append(DefaultConfigPath());
  if (!BeginReplace(defaultPath, &target)) {
    ReportFileFailure("replacing the configuration file", defaultPath, errno);
    Trace(log, "\n Unable to open configFile = '%s' in Reconfig.\n", defaultPath.c_str());
    FatalExit(" Cannot open configFile in Reconfig.");
  }
  LogAlways(log, "\n Using configFile = '%s' in Reconfig.\n", defaultPath.c_str());
  return target;
}

// Running out of memory anywhere between the start of the replacement and its
// end ends the run here, where the temporary file can still go.
[[noreturn]] void OutOfLineMemory(PendingFile* target) {
  AbandonReplace(target);
  FatalExit("Insufficient memory available for read_line in Reconfig.");
}

// The lines of the to-do file, read again from its path, from the first
// line that reads "configure" up to the first "ENDconfigure" after it: all
// that the block is found in, and no line held that the rebuild has no use
// for. Ends the run, the target untouched, when the to-do file cannot be read
// so far: a block cut short by a read error would pass for the whole
// configuration.
std::vector<std::string> ReadToDoAgain(std::FILE* log, const char* toDoPath, PendingFile* target) {
  std::vector<std::string> lines;
  FileHandle toDoFile = OpenFile(toDoPath, "r");
  std::string line;
  while (toDoFile && ReadRawLine(toDoFile.get(), &line)) {
    bool opening = lines.empty() && line == kConfigureKeyword;
    bool closing = !lines.empty() && line == kEndConfigureKeyword;
    if (opening || !lines.empty()) lines.push_back(std::move(line));
    if (closing) return lines;
  }
  if (!toDoFile || std::ferror(toDoFile.get()) != 0) {
    ReportFileFailure("reading the to-do file again", toDoPath, errno);
    Trace(log, "\n Unable to open argFile = '%s' in Reconfig.\n", toDoPath);
    AbandonReplace(target);
    FatalExit(" Cannot open argFile in Reconfig2.");
  }
  return lines;
}

// Stores the block and lets go of its lines as soon as their stored form is
// made, before that is written.
void StoreBlock(std::FILE* log, std::vector<std::string>* lines, PendingFile* target) {
  std::span<const std::string> block = *FindConfigureBlock(*lines);
  int unstorable = FirstUnstorableLine(block);
  if (unstorable != 0) {
    Trace(log, "\n Line %d of the configure block cannot be stored.\n", unstorable);
    AbandonReplace(target);
    FatalExit(" Cannot rebuild configFile in Reconfig.");
  }
  std::string text = StoredConfigText(block);
  std::vector<std::string>().swap(*lines);
  if (!WritePending(target, text)) {
    ReportFileFailure("writing the configuration file", target->targetPath, errno);
    AbandonReplace(target);
    FatalExit(" Cannot write configFile in Reconfig.");
  }
  if (!CommitReplace(target)) {
    int why = errno;
    ReportFileFailure("writing the configuration file", target->targetPath, why);
    if (target->restoreFailed) {
      ReportFileFailure("writing back the old configuration file", target->targetPath, errno);
    }
    FatalExit(" Cannot write configFile in Reconfig.");
  }
}

}  // namespace

void Reconfig(std::FILE* log, const std::optional<std::string>& configFilePath, char* argv[]) {
  Trace(log, " Inside Reconfig.\n");
  PendingFile target = BeginTarget(log, configFilePath);
  // The block's lines and their scrambled copy can run out of memory.
  try {
    std::vector<std::string> lines = ReadToDoAgain(log, argv[1], &target);
    if (!lines.empty()) {
      StoreBlock(log, &lines, &target);
    } else {
      AbandonReplace(&target);
      Trace(log, "\n No configure block found; configuration file left unchanged.\n");
    }
  } catch (const std::bad_alloc&) {
    OutOfLineMemory(&target);
  } catch (const std::length_error&) {
    OutOfLineMemory(&target);
  } catch (...) {
    // Whatever else ends the run on its way out takes the temporary file along.
    AbandonReplace(&target);
    throw;
  }
  Trace(log, " Outside Reconfig.\n");
}
