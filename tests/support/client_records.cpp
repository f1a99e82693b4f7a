/*
 * Turns the .record files that started test clients leave in a folder into ClientRecord values.
 * ClientRecords reads the folder once and hands each text to ParseRecord; AwaitClientRecords
 * repeats that reading until enough records stand there or time runs out.
 */
#include "client_records.h"

#include <sstream>
#include <thread>

#include "test_files.h"

namespace fs = std::filesystem;

namespace {

// Repeated arg, fd and file lines add up in file order, while a later cwd or acp replaces an
// earlier one. Other lines are skipped.
ClientRecord ParseRecord(const std::string& text) {
  ClientRecord record;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("cwd=", 0) == 0) record.cwd = line.substr(4);
    if (line.rfind("arg=", 0) == 0) record.args.push_back(line.substr(4));
    if (line == "session=1") record.ownSession = true;
    if (line.rfind("fd=", 0) == 0) record.fds.push_back(std::stoi(line.substr(3)));
    if (line.rfind("acp=", 0) == 0) record.acp = std::stoi(line.substr(4));
    if (line.rfind("file=", 0) == 0) record.files.push_back(line.substr(5));
  }
  return record;
}

}  // namespace

std::vector<ClientRecord> ClientRecords(const std::string& name, const fs::path& dir) {
  std::vector<ClientRecord> records;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string file = U8String(entry.path().filename());
    // The dot after the name keeps clients apart: "video." does not match a record of video2.
    if (file.rfind(name + ".", 0) != 0 || entry.path().extension() != ".record") continue;
    // Every record holds its "cwd=" line: one that reads empty was caught
    // while Windows still held it from the rename, and is read next time.
    std::string text = ReadBytes(entry.path());
    if (!text.empty()) records.push_back(ParseRecord(text));
  }
  return records;
}

// The result may hold fewer records than count after a timeout, or more if several appeared
// between two looks.
std::vector<ClientRecord> AwaitClientRecords(const std::string& name, std::size_t count,
                                             const fs::path& dir, std::chrono::seconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  std::vector<ClientRecord> records = ClientRecords(name, dir);
  while (records.size() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    records = ClientRecords(name, dir);
  }
  return records;
}
