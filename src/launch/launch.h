// Starting one application of the application-list row.
#pragma once

#include <string>
#include <string_view>

#include "base/debug_log.h"
#include "launch/row_selection.h"
#include "tables/row_table.h"

// Which file a request that is not started fails on, for its caller's report.
enum class LaunchFault {
  kNone,
  kNoRequestRow,       // the to-do file has no request row for it
  kKindNotDefined,     // the configuration has no Definition row of its kind
  kVariantNotDefined,  // nor an application row of its variant
  kProgram,            // the program cannot be started
  kInterpreter,        // nor the interpreter its "#!" line names
  kDirectory,          // the working directory cannot be started in
  kBatchParameter,     // a batch program would obey a character of the parameters
};

// How far a plan has come: its rows found and its start assembled
// (PlanLaunch), its start checked with nothing against it (CheckStart), or
// its start made (Launch); kNotStartable where it stopped, fault saying why.
enum class PlanStage { kNotStartable, kRowsFound, kWouldStart, kStarted };

// What one application request comes to: the executable, its parameter string
// and its working directory, or why nothing can be started.
struct LaunchPlan {
  PlanStage stage = PlanStage::kNotStartable;
  std::string applictn;
  std::string parameters;
  std::string directory;
  std::string whyNot;   // as the log words it
  std::string kind;     // the request's kind, as asked
  std::string variant;  // its variant: the request row's, else the one asked; may be empty
  LaunchFault fault = LaunchFault::kNone;
  std::string faultReason;  // the system's or the program's reason, without a final period
  std::string interpreter;      // the interpreter at fault, for kInterpreter
  std::size_t requestRow = 0;  // the request row's index in the to-do table, when there is one
  char obeyedCharacter = 0;    // for kBatchParameter: the character refused
};

// Where the launches of one run find their rows: the request rows of the
// application-list row's requests, searched from firstRequestRow down, and
// the configuration's rows by kind and variant. Built once by the caller for
// all the launches of a run, from the tables they search.
struct LaunchIndex {
  int firstRequestRow = 0;
  RequestIndex requests;
  ConfigIndex config;
};

// The index for the requests of the application-list row, the row above
// firstRequestRow of toDoTable (none when firstRequestRow is 0).
LaunchIndex IndexLaunchRows(const RowTable& toDoTable, int firstRequestRow,
                            const RowTable& configTable);

// What Launch would start for appSpec, without starting anything or writing the
// log: kRowsFound, or kNotStartable with whyNot, the reason as the log words
// it ("No request row in the to-do file." / "Application not found in config
// file.").
LaunchPlan PlanLaunch(std::string_view appSpec, const RowTable& toDoTable,
                      const RowTable& configTable, const LaunchIndex& index);

// Checks the start of a plan whose rows were found, as far as can be told
// without starting anything: kWouldStart, or kNotStartable with its fault and
// whyNot worded as the log words a failed start ("Unable to launch
// '<program>': <reason>.", the reason naming the working folder or the
// interpreter when one of them is at fault) when the shell would not start
// it or it would hand a batch program characters its command interpreter
// obeys (kBatchParameter). Any other plan stays as it is.
void CheckStart(LaunchPlan* plan);

// Finds the request row of appSpec ("kind" or "kind variant") from row
// index.firstRequestRow of toDoTable down, the kind's Definition row and the
// variant's application row in configTable, assembles the parameter string and
// has the platform's shell open the executable with ZELKPATH as working
// directory, without waiting. Logs why when nothing can be started, and the
// platform's reason when the start itself fails. index is the one that
// IndexLaunchRows built from these tables. Returns the plan, kStarted when
// the start was made.
LaunchPlan Launch(DebugLog* log, std::string_view appSpec, const RowTable& toDoTable,
                  const RowTable& configTable, const LaunchIndex& index);
