// --show-config: the configuration in use, read and shown without a run.
#pragma once

// Writes the configuration file configPath (the default one beside the
// executable named by argv0 when it is null) decoded to standard output, one
// line of the decoded copy after another with the console's line ends. Opens
// nothing for writing and writes no log. Returns the exit status: 0, or 1
// with the standard-error line when the file cannot be read or is plain text,
// not scrambled, or the text not be written.
int ShowConfig(const char* argv0, const char* configPath);
