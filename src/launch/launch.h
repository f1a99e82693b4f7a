// Starting one application of the application-list row.
#pragma once

#include <string>
#include <string_view>

#include "base/debug_log.h"
#include "launch/row_selection.h"
#include "tables/row_table.h"

// What one application request comes to: the executable, its parameter string
// and its working directory, or why nothing can be started.
struct LaunchPlan {
  bool startable = false;
  std::string applictn;
  std::string parameters;
  std::string directory;
  std::string whyNot;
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
// log. whyNot, when not startable, is the reason as the log words it ("No
// request row in the to-do file." / "Application not found in config file.").
LaunchPlan PlanLaunch(std::string_view appSpec, const RowTable& toDoTable,
                      const RowTable& configTable, const LaunchIndex& index);

// Why the shell would not start the startable plan, worded as the log words
// a failed start ("Unable to launch '<program>': <reason>."); empty when the
// start would be attempted with the program found.
std::string WhyStartWouldFail(const LaunchPlan& plan);

// Finds the request row of appSpec ("kind" or "kind variant") from row
// index.firstRequestRow of toDoTable down, the kind's Definition row and the
// variant's application row in configTable, assembles the parameter string and
// has the platform's shell open the executable with ZELKPATH as working
// directory, without waiting. Logs why when nothing can be started, and the
// platform's reason when the start itself fails. index is the one that
// IndexLaunchRows built from these tables.
void Launch(DebugLog* log, std::string_view appSpec, const RowTable& toDoTable,
            const RowTable& configTable, const LaunchIndex& index);
