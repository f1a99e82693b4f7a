// The end-to-end fixture: a temporary install folder holding a copy of the
// built zelkrun, a separate working folder to run it from, and helpers to
// write its input files and read what it wrote.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "client_records.h"
#include "run_process.h"
#include "test_files.h"

namespace fs = std::filesystem;

// The file name suffix of executables on this platform.
std::string ExeSuffix();

// The exit status as this platform's runner reports a process status.
int PlatformStatus(int status);

// text with every LF turned into CR LF: the form of every file zelkrun writes.
std::string Crlf(const std::string& text);

// The lines of a configuration file as zelkrun stores them: each scrambled
// as zelkrun was seen to scramble a line, followed by CR LF.
std::string ScrambledConfig(const std::vector<std::string>& plainLines);

// With LF line ends, as a dry run shows them: the banner and " Inside main.";
// the lines of reading the to-do file into a table; the last lines of a run
// that ends normally.
std::string BannerText();
std::string ToDoTableText();
std::string EndText();

// The banner and the first lines of every log that opened at debugPath.
std::string LogHead(const std::string& debugPath);

// The log lines of reading the to-do file into a table, up to where the log
// switch begins.
std::string LinesToLogSwitch();

// The same, and the log switch finding no logfile row: what follows LogHead in
// every run that gets so far.
std::string ToDoReadLines();

// The lines of a completed log switch, written to the new log.
std::string SwitchLines(const std::string& debugPath);

// The log lines of reading the to-do file and of a log switch to target that
// failed for reason: the log in use keeps the trace.
std::string FailedSwitchLines(const std::string& target, const std::string& reason);

// The log lines of a version row.
std::string VersionLines();

// What standard error shows when no to-do file is given to programName.
std::string UsageText(const std::string& programName);

// The last log lines of a run that ends normally.
std::string EndLines();

// The log lines of reading the configuration file at path at a start row.
std::string ConfigReadLines(const std::string& path);

// The log from the first line that reads line (LF line ends) on; fails the
// test when there is no such line.
std::string LogFrom(const std::string& log, const std::string& line);

// Standard output and error text as the console's text mode stores it.
std::string ConsoleText(const std::string& text);

class ZelkrunTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Where the copy of zelkrun lives, and what ZELKPATH is when it is started
  // by that full path: the install folder with a trailing separator.
  fs::path ZelkrunPath() const;
  std::string InstallPrefix() const;
  std::string DebugPath() const { return InstallPrefix() + "zelklog.txt"; }
  std::string Log() const { return ReadBytes(DebugPath()); }
  // The four lines on standard output of a run started by ZelkrunPath()
  // that cannot open its default log.
  std::string NoLogLines() const;

  // Runs zelkrun by its full path from the working folder with these
  // arguments after argv[0].
  ProcessResult Run(const std::vector<std::string>& args);
  // Runs zelkrun with its argv[0] and working directory given.
  ProcessResult RunAs(const std::string& argv0, const std::vector<std::string>& args,
                      const fs::path& directory);

  // Writes a to-do file into the working folder and returns its path.
  std::string WriteToDo(const std::string& text, const std::string& name = "todo.txt");
  // Writes the scrambled configuration file at path (default: beside zelkrun).
  void WriteConfig(const std::vector<std::string>& plainLines, fs::path path = {});

  // Puts a copy of the test client into dir (default: the install folder)
  // under name plus the executable suffix and returns its full path.
  std::string InstallClient(const std::string& name, fs::path dir = {});
  // Waits until count records of client name stand in dir (default: the
  // install folder) and returns them; fails the test after timeout.
  std::vector<ClientRecord> WaitForRecords(const std::string& name, std::size_t count,
                                           fs::path dir = {},
                                           std::chrono::seconds timeout = std::chrono::seconds(20));
  // The records of client name in dir now, without waiting.
  std::vector<ClientRecord> Records(const std::string& name, fs::path dir = {}) const;

  // Caps the size of every file zelkrun writes in the next runs (POSIX only).
  std::uint64_t fileSizeLimit = 0;
  // How long a run may take before it is ended with the status kTimedOut: a
  // run that hangs fails its test, never the whole suite. Cases that would
  // hang before their fix take a shorter one.
  std::chrono::milliseconds timeLimit = std::chrono::seconds(60);
  // Where standard output goes in the next runs instead of being captured.
  fs::path outputTo;
  // A folder put in front of PATH for the next runs.
  fs::path pathFront;
  // ZELKRUN_HOME for the next runs; unset when none, whatever the tests'
  // own environment holds.
  std::optional<std::string> zelkrunHome;

  fs::path root;     // removed after the test
  fs::path install;  // holds zelkrun, its log and configuration, test clients
  fs::path work;     // the working directory zelkrun runs in
};
