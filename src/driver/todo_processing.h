// The second half of a run: the to-do file turned into actions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "base/debug_log.h"
#include "base/stream_text.h"
#include "driver/run_files.h"
#include "tables/row_table.h"

// What the scan of the to-do table found and read.
struct ScanResult {
  // The index of the application-list row, the row after the last start row;
  // none without a start row.
  std::optional<std::size_t> startIndex;
  bool versionWanted = false;
  bool decodeWanted = false;
  bool configureWanted = false;
  std::optional<std::string> configFilePath;
  RowTable configTable;
  // A configuration file could not be read whole: nothing is acted on, and
  // the run fails.
  bool unreadable = false;
  bool plainTextTold = false;  // standard error said the configuration is plain text
};

// Opens the to-do file at toDoPath; ends the run when it cannot be opened.
FileHandle Open2DoFile(DebugLog* log, const std::string& toDoPath);

// Reads source, the file at path, into *table as CreateTable does. False when
// a read of it failed or it could not be rewound (tracing is then off):
// standard error tells why, with doing.
bool ReadTable(DebugLog* log, FileHandle source, RowTable* table, LineCoding coding,
               const char* doing, const std::string& path);

// Takes every to-do row once; reads the configuration file at each start row.
// toDoPath, the to-do file's, names it where the run ends at a configuration.
// logToCome, for a dry run, is the default log the run would have made
// (LogToCome): a configuration file that leads to it holds no rows.
ScanResult ScanToDoTable(DebugLog* log, const RowTable& toDoTable, const std::string& toDoPath,
                         const std::optional<std::string>& logToCome);

// How the actions are taken: for real, or only told, as the dry run tells them.
enum class Acting { kForReal, kDryRun };

// What a run did not do of what it was asked, for its exit status: every
// request counted where it is done or fails. A dry run counts what its
// checks find the same way.
struct RunTally {
  int applications = 0;
  int started = 0;  // a dry run: that would start
  bool copyNotWritten = false;
  bool logNotMoved = false;
  int unstorableLines = 0;  // a dry run's count; a run ends at the first
  bool nothingAsked = false;  // no row of the to-do file asks for anything
  bool logNotOpened = false;  // the default debug log: the run went on untraced
};

// Whether every request of tally was done.
bool AllDone(const RunTally& tally);

// The launches, the decoded copy, the rebuild and the version lines of the
// to-do file at toDoPath, in this order; none of them when the scan could
// not read a configuration file whole. The copy and the rebuild write none
// of the files of paths and toDoTable in another role. A dry run first warns
// of the rows that will not do what they seem to, then tells each action on
// standard output in place of taking it. Both count in *tally what was not
// done, and say each on standard error.
void RunActions(DebugLog* log, const std::string& toDoPath, const RunPaths& paths,
                const RowTable& toDoTable, ScanResult* scan, Acting acting, RunTally* tally);

// Writes the dump of a table, for logLevel above 1.
void DumpTable(DebugLog* log, const RowTable& table, const char* lineFormat);

// The dumps of a verbose run: the arguments from argv[0] to the to-do path
// at toDoIndex (at least three entries), and the to-do table as read.
void DumpArguments(DebugLog* log, int argc, char* argv[], int toDoIndex);
void DumpToDoTable(DebugLog* log, const RowTable& toDoTable);

// Releases both tables and the run's strings, with their log lines.
void ReleaseRun(DebugLog* log, RowTable* toDoTable, ScanResult* scan);
