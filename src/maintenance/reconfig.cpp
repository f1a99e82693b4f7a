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

// Begins the replacement of path in *pending, or, without pending, tells
// whether it could; errno says why not.
bool TryTarget(const std::string& path, PendingFile* pending) {
  return pending != nullptr ? BeginReplace(path, pending) : CanReplace(path);
}

// The replacement of the configuration file: of configFilePath when it is
// given and can be written, of the default location otherwise. Ends the run
// when neither can.
PendingFile BeginTarget(std::FILE* log, const std::optional<std::string>& configFilePath) {
  PendingFile target;
  ReportRebuildTarget(log, ChooseRebuildTarget(configFilePath, &target));
  return target;
}

// Running out of memory anywhere between the start of the replacement and its
// end ends the run here, where the temporary file can still go.
[[noreturn]] void OutOfLineMemory(PendingFile* target) {
  AbandonReplace(target);
  FatalExit("Insufficient memory available for read_line in Reconfig.");
}

// The configure block's lines of the to-do file, read again from its path.
// Ends the run, the target untouched, when the to-do file cannot be read so
// far.
std::vector<std::string> ReadToDoAgain(std::FILE* log, const char* toDoPath, PendingFile* target) {
  std::vector<std::string> lines;
  if (!ReadConfigureBlock(toDoPath, &lines)) {
    int error = errno;
    AbandonReplace(target);
    EndForUnreadableToDo(log, toDoPath, error);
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
    ReportFileFailure("writing the configuration file", target->targetPath, errno);
    FatalExit(" Cannot write configFile in Reconfig.");
  }
  if (target->otherNames > 0) {
    LogAlways(log, "\n Other names of configFile = '%s' keep the old file in Reconfig.\n",
              target->targetPath.c_str());
  }
}

}  // namespace

RebuildTarget ChooseRebuildTarget(const std::optional<std::string>& configFilePath,
                                  PendingFile* pending) {
  RebuildTarget target;
  if (configFilePath.has_value()) {
    if (TryTarget(*configFilePath, pending)) {
      target.path = *configFilePath;
      target.replaceable = true;
      return target;
    }
    target.refusedError = errno;
    target.refused = *configFilePath;
  }
  target.path = AllocString(LINE_MAX_CHARS + 1,
                            "Insufficient memory available for debugFilePath in Reconfig.");
  target.path.append(DefaultConfigPath());
  target.isDefault = true;
  target.replaceable = TryTarget(target.path, pending);
  target.error = target.replaceable ? 0 : errno;
  return target;
}

void ReportRebuildTarget(std::FILE* log, const RebuildTarget& target) {
  if (target.refused.has_value()) {
    ReportFileFailure("replacing the configuration file", *target.refused, target.refusedError);
    Trace(log, "\n Unable to open configFile = '%s' in Reconfig.\n", target.refused->c_str());
  }
  if (!target.replaceable) {
    ReportFileFailure("replacing the configuration file", target.path, target.error);
    Trace(log, "\n Unable to open configFile = '%s' in Reconfig.\n", target.path.c_str());
    FatalExit(" Cannot open configFile in Reconfig.");
  }
  if (target.isDefault) {
    LogAlways(log, "\n Using configFile = '%s' in Reconfig.\n", target.path.c_str());
  }
}

bool ReadConfigureBlock(const char* toDoPath, std::vector<std::string>* lines) {
  FileHandle toDoFile = OpenFile(toDoPath, "r");
  std::string line;
  while (toDoFile && ReadRawLine(toDoFile.get(), &line)) {
    bool opening = lines->empty() && line == kConfigureKeyword;
    bool closing = !lines->empty() && line == kEndConfigureKeyword;
    if (opening || !lines->empty()) lines->push_back(std::move(line));
    if (closing) return true;
  }
  if (toDoFile && std::ferror(toDoFile.get()) == 0) return true;
  // The reason of the failed open or read, not of the close.
  int error = errno;
  toDoFile.reset();
  errno = error;
  return false;
}

void EndForUnreadableToDo(std::FILE* log, const char* toDoPath, int error) {
  ReportFileFailure("reading the to-do file again", toDoPath, error);
  Trace(log, "\n Unable to open argFile = '%s' in Reconfig.\n", toDoPath);
  FatalExit(" Cannot open argFile in Reconfig2.");
}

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
