#include "maintenance/reconfig.h"

#include <new>
#include <stdexcept>
#include <vector>

#include "base/file_system.h"
#include "base/globals.h"
#include "base/stream_text.h"
#include "base/text_encoding.h"
#include "base/zelkrun_home.h"
#include "maintenance/config_text.h"
#include "maintenance/configure_block.h"
#include "tables/config_file.h"
#include "tables/raw_lines.h"
#include "tables/todo_rows.h"

namespace {

constexpr Fatal kCannotOpen{" Cannot open configFile in Reconfig."};
constexpr Fatal kCannotWrite{" Cannot write configFile in Reconfig."};

// Begins the replacement of path in *pending, or, without pending, tells
// whether it could. A file that the run has in another role than a
// configuration's cannot be replaced.
FileError TryTarget(const std::string& path, const FileRoles& roles, PendingFile* pending) {
  FileError error = CheckRole(roles, path, {FileRole::kConfigFile, FileRole::kDefaultConfig});
  if (error.failed()) return error;
  return pending != nullptr ? BeginReplace(path, pending) : CanReplace(path);
}

// Stores the block's lines, the one at configureLine of the to-do file at
// toDoPath first, in the replacement and ends it, letting go of the lines as
// soon as their stored form is made, before that is written.
Fatal StoreBlock(DebugLog* log, const char* toDoPath, int configureLine,
                 std::vector<std::string>* lines, PendingFile* target) {
  std::span<const std::string> block = *FindConfigureBlock(*lines);
  int unstorable = FirstUnstorableLine(block);
  if (unstorable != 0) {
    ReportUnstorableLine(toDoPath, configureLine, unstorable,
                         ConfigLineFault(block[static_cast<std::size_t>(unstorable) - 1]));
    Trace(log, "\n %s, cannot be stored.\n", BlockLineName(configureLine, unstorable, true).c_str());
    AbandonReplace(target);
    return {" Cannot rebuild configFile in Reconfig."};
  }
  std::string text = StoredConfigText(block);
  std::vector<std::string>().swap(*lines);
  if (FileError error = WritePending(target, text); error.failed()) {
    ReportFileFailure("writing the configuration file", target->targetPath, error);
    ReportHomeHint(target->targetPath, error);
    AbandonReplace(target);
    return kCannotWrite;
  }
  if (FileError error = CommitReplace(target); error.failed()) {
    ReportFileFailure("writing the configuration file", target->targetPath, error);
    ReportHomeHint(target->targetPath, error);
    return kCannotWrite;
  }
  if (target->otherNames > 0) {
    LogAlways(log, "\n Other names of configFile = '%s' keep the old file in Reconfig.\n",
              target->targetPath.c_str());
  }
  return {};
}

// The rebuild once its target is begun: the block read from the to-do file
// stored, or the target abandoned.
Fatal Rebuild(DebugLog* log, const char* toDoPath, ConfigureBlockRead* block, PendingFile* target) {
  if (block->error.failed()) {
    AbandonReplace(target);
    return ReportUnreadableToDo(log, toDoPath, block->error);
  }
  if (!block->lines.empty()) {
    return StoreBlock(log, toDoPath, block->configureLine, &block->lines, target);
  }
  AbandonReplace(target);
  Trace(log, "\n No configure block found; configuration file left unchanged.\n");
  return {};
}

}  // namespace

RebuildTarget ChooseRebuildTarget(const std::optional<std::string>& configFilePath,
                                  const FileRoles& roles, PendingFile* pending) {
  RebuildTarget target;
  if (configFilePath.has_value()) {
    FileError error = TryTarget(*configFilePath, roles, pending);
    if (!error.failed()) {
      target.path = *configFilePath;
      target.replaceable = true;
      return target;
    }
    target.refusedError = error;
    target.refused = *configFilePath;
  }
  target.path = AllocString(LINE_MAX_CHARS + 1,
                            "Insufficient memory available for debugFilePath in Reconfig.");
  target.path.append(DefaultConfigPath());
  target.isDefault = true;
  target.error = TryTarget(target.path, roles, pending);
  target.replaceable = !target.error.failed();
  return target;
}

Fatal ReportRebuildTarget(DebugLog* log, const RebuildTarget& target) {
  if (target.refused.has_value()) {
    ReportFileFailure("replacing the configuration file", *target.refused, target.refusedError);
    Trace(log, "\n Unable to open configFile = '%s' in Reconfig.\n", target.refused->c_str());
  }
  if (!target.replaceable) {
    ReportFileFailure("replacing the configuration file", target.path, target.error);
    ReportHomeHint(target.path, target.error);
    Trace(log, "\n Unable to open configFile = '%s' in Reconfig.\n", target.path.c_str());
    return kCannotOpen;
  }
  if (target.isDefault) {
    LogAlways(log, "\n Using configFile = '%s' in Reconfig.\n", target.path.c_str());
  }
  return {};
}

FileError ReadConfigureBlock(const char* toDoPath, std::vector<std::string>* lines,
                             int* configureLine) {
  FileResult<FileHandle> toDoFile = OpenAsUtf8Text(toDoPath);
  if (!toDoFile.value) return toDoFile.error;
  RawLineReader reader = StartRawLines(toDoFile.value.get());
  std::string line;
  for (;;) {
    const std::size_t lineNumber = LineOfNext(reader);
    if (!ReadRawLine(&reader, &line)) break;
    bool opening = lines->empty() && line == kConfigureKeyword;
    if (opening) *configureLine = static_cast<int>(lineNumber);
    bool closing = !lines->empty() && line == kEndConfigureKeyword;
    if (opening || !lines->empty()) lines->push_back(std::move(line));
    if (closing) return {};
  }
  if (std::ferror(toDoFile.value.get())) return LastStreamError();
  return {};
}

ConfigureBlockRead ReadBlockOfToDo(const std::string& toDoPath) {
  ConfigureBlockRead block;
  try {
    block.error = ReadConfigureBlock(toDoPath.c_str(), &block.lines, &block.configureLine);
  } catch (const std::bad_alloc&) {
    throw OutOfMemory{"Insufficient memory available for read_line in Reconfig."};
  } catch (const std::length_error&) {
    throw OutOfMemory{"Insufficient memory available for read_line in Reconfig."};
  }
  return block;
}

std::string BlockLineName(int configureLine, int blockLine, bool atSentenceStart) {
  return (atSentenceStart ? "Line " : "line ") + std::to_string(configureLine + blockLine) +
         " of the to-do file, line " + std::to_string(blockLine) + " of the configure block";
}

void ReportUnstorableLine(const char* toDoPath, int configureLine, int blockLine, LineFault fault) {
  ReportFailure(
      "storing the configure block", toDoPath,
      BlockLineName(configureLine, blockLine) + ", cannot be stored: " + LineFaultText(fault));
}

Fatal ReportUnreadableToDo(DebugLog* log, const char* toDoPath, const FileError& error) {
  ReportFileFailure("reading the to-do file again", toDoPath, error);
  Trace(log, "\n Unable to open argFile = '%s' in Reconfig.\n", toDoPath);
  return {" Cannot open argFile in Reconfig2."};
}

Fatal Reconfig(DebugLog* log, const std::optional<std::string>& configFilePath,
               const FileRoles& roles, const std::string& toDoPath, ConfigureBlockRead* block) {
  Trace(log, " Inside Reconfig.\n");
  PendingFile target;
  if (Fatal fatal = ReportRebuildTarget(log, ChooseRebuildTarget(configFilePath, roles, &target));
      fatal.ends()) {
    return fatal;
  }
  // The block's lines and their scrambled copy can run out of memory; the
  // temporary file goes before the run ends.
  Fatal fatal;
  try {
    fatal = Rebuild(log, toDoPath.c_str(), block, &target);
  } catch (const std::bad_alloc&) {
    AbandonReplace(&target);
    throw OutOfMemory{"Insufficient memory available for read_line in Reconfig."};
  } catch (const std::length_error&) {
    AbandonReplace(&target);
    throw OutOfMemory{"Insufficient memory available for read_line in Reconfig."};
  } catch (...) {
    // Whatever else ends the run on its way out takes the temporary file along.
    AbandonReplace(&target);
    throw;
  }
  if (fatal.ends()) return fatal;
  Trace(log, " Outside Reconfig.\n");
  return {};
}
