#include "test_devices.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

std::string MakeTestDevice(const std::filesystem::path& path, TestDevice device) {
#ifdef _WIN32
  (void)path;
  (void)device;
  return "Windows has no device nodes to make";
#else
  // Linux's fixed numbers of the memory devices.
  const unsigned minor = device == TestDevice::kNull ? 3 : device == TestDevice::kZero ? 5 : 7;
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) {
    return "cannot make a device node of the test's own (" + std::string(std::strerror(errno)) +
           "): needs root or CAP_MKNOD";
  }
  const int fd = open(path.c_str(), O_RDWR);
  if (fd < 0) {
    const std::string why = std::strerror(errno);
    unlink(path.c_str());
    return "a device node of the test's own does not open here (" + why + ")";
  }
  close(fd);
  return "";
#endif
}
