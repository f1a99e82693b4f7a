// One run of zelkrun, from start-up to the close of the debug log.
#pragma once

// Returns the process exit status.
int RunZelkrun(int argc, char* argv[]);
