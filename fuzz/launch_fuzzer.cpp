// The launch over tables built from the input: the to-do part read as the
// to-do table, the configuration part stored scrambled and read back as the
// configuration table. Every field of the application-list row is launched,
// with the platform's start replaced by a recorder; a field that repeats one
// launched twice already is skipped, since a launch depends on nothing but
// its field, the tables and their index, and the recorder's every other
// failure has then been met once each way. The tables are read from
// memory and the log goes nowhere: the target is about the launch.
#include <cstdio>
#include <string>
#include <unordered_map>

#include "base/globals.h"
#include "fuzz_files.h"
#include "fuzz_target.h"
#include "launch/launch.h"
#include "memory_file.h"
#include "shell_recorder.h"
#include "tables/row_table.h"
#include "tables/todo_rows.h"

namespace {

RowTable ReadTable(MemoryFile* file, std::string_view bytes, LineCoding coding) {
  SetMemoryFile(file, bytes);
  RowTable table;
  CreateTable(nullptr, OpenMemoryFile(file), &table, coding);
  return table;
}

// The row after the last start row, as the scan finds it; without a start
// row the first row stands in, so that every input reaches a launch.
std::size_t ApplicationListRow(const RowTable& toDoTable) {
  std::size_t row = 0;
  for (std::size_t i = 0; i < toDoTable.size(); ++i) {
    if (IsRowOfKind(toDoTable[i], kStartKeyword)) row = i + 1;
  }
  return row;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ToDoAndConfig parts = SplitInput(InputText(data, size));
  static MemoryFile toDoFile;
  static MemoryFile configFile;
  RowTable toDoTable = ReadTable(&toDoFile, parts.toDo, LineCoding::kPlain);
  RowTable configTable = ReadTable(&configFile, StoredConfig(parts.config), LineCoding::kScrambled);
  std::size_t listRow = ApplicationListRow(toDoTable);
  if (listRow >= toDoTable.size()) return 0;

  static const std::string installDirectory = (WorkFolder() / "").string();
  ZELKPATH = installDirectory;
  DebugLog log = FileLog(DiscardingStream(), 1, "");
  const LaunchIndex index = IndexLaunchRows(toDoTable, static_cast<int>(listRow) + 1, configTable);
  ClearRecordedStarts();
  std::unordered_map<std::string_view, int> launches;
  for (std::string_view appSpec : toDoTable[listRow].params) {
    if (++launches[appSpec] > 2) continue;
    std::size_t before = recordedStarts.size();
    Launch(&log, appSpec, toDoTable, configTable, index);
    FuzzCheck(recordedStarts.size() <= before + 1, "one launch starts one program at most");
  }
  for (const RecordedStart& start : recordedStarts) {
    FuzzCheck(start.directory == ZELKPATH, "a program starts in the install directory");
  }
  return 0;
}
