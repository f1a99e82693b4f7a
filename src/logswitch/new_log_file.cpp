// Placeholder until the log switch is written.
#include "logswitch/new_log_file.h"
FileHandle NewLogFile(FileHandle log, const RowTable&, int) { return log; }
