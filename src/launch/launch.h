// Starting one application of the application-list row.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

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

// What Launch would start for appSpec, without starting anything or writing the
// log. whyNot, when not startable, is the reason as the log words it ("No
// request row in the to-do file." / "Application not found in config file.").
LaunchPlan PlanLaunch(std::string_view appSpec, int firstRequestRow, const RowTable& toDoTable,
                      const RowTable& configTable);

// Why the shell would not start the startable plan, worded as the log words
// a failed start ("Unable to launch '<program>': <reason>."); empty when the
// start would be attempted with the program found.
std::string WhyStartWouldFail(const LaunchPlan& plan);

// Finds the request row of appSpec ("kind" or "kind variant") from row
// firstRequestRow of toDoTable down, the kind's Definition row and the
// variant's application row in configTable, assembles the parameter string and
// has the platform's shell open the executable with ZELKPATH as working
// directory, without waiting. Logs why when nothing can be started, and the
// platform's reason when the start itself fails.
void Launch(std::FILE* log, std::string_view appSpec, int firstRequestRow,
            const RowTable& toDoTable, const RowTable& configTable);
