// The dry run: a run up to every decision, with no effect on any file or
// process. What a run would do is shown on standard output.
#pragma once

// Checks the to-do file argv[toDoIndex] as a run would take it: the
// trace and one line per decision go to standard output; the debug log,
// the configuration and the decoded copy stay untouched and nothing is
// started. Returns 0 when every check passed, 3 when an application would
// not start or a configure block line cannot be stored; ends the run as a
// real run would (status 1) where that run would end.
// logLevel is the verbosity of the trace.
int DryRun(int argc, char* argv[], int toDoIndex, int logLevel);
