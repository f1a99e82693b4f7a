#include "launch/failure_reason.h"

std::string_view TrimmedReason(std::string_view reason) {
  std::size_t end = reason.find_last_not_of(".\r\n ");
  return end == std::string_view::npos ? std::string_view{} : reason.substr(0, end + 1);
}
