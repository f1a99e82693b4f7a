#include "launch/failure_reason.h"

std::string_view TrimmedReason(std::string_view reason) {
  std::size_t end = reason.find_last_not_of(".\r\n ");
  return end == std::string_view::npos ? std::string_view{} : reason.substr(0, end + 1);
}

namespace {

// Where the insert that begins at message[at] ends: past "%1", and past a
// "!format!" that follows it.
std::size_t InsertEnd(std::string_view message, std::size_t at) {
  std::size_t end = at + 2;
  if (end < message.size() && message[end] == '!') {
    std::size_t close = message.find('!', end + 1);
    if (close != std::string_view::npos) end = close + 1;
  }
  return end;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string WithFileInsert(std::string_view message, std::string_view file) {
  std::string filled;
  std::size_t at = 0;
  while (at < message.size()) {
    std::size_t percent = message.find('%', at);
    if (percent == std::string_view::npos) break;
    filled.append(message.substr(at, percent - at));
    bool isFirstInsert = percent + 1 < message.size() && message[percent + 1] == '1' &&
                         !(percent + 2 < message.size() && IsDigit(message[percent + 2]));
    if (isFirstInsert) {
      filled.append(file);
      at = InsertEnd(message, percent);
    } else {
      // "%%" is an escaped percent sign: keep both, so its second sign never
      // starts an insert.
      std::size_t keep = percent + 1 < message.size() && message[percent + 1] == '%' ? 2 : 1;
      filled.append(message.substr(percent, keep));
      at = percent + keep;
    }
  }
  if (at < message.size()) filled.append(message.substr(at));
  return filled;
}
