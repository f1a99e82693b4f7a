// Windows only: what the file system twin asks of the system, picked here so
// that a test can check it where Wine cannot show its effect.
#pragma once

// The flags RenameOver gives MoveFileExW: the target replaced in one step, and
// the move written through to the device before the call returns, which is
// why SyncFolder has nothing to do there. No copy across volumes, which
// would not be one step.
unsigned long RenameOverFlags();
