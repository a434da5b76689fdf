#include "platform/fs/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <system_error>
#include <vector>

namespace vomtel {

std::string CurrentDirectory() {
  std::vector<char> buffer(PATH_MAX);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() >= 1024 * 1024) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::string SystemDirectory() { return "/etc"; }

std::string WithSeparator(std::string directory) {
  directory += kPathSeparator;
  return directory;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CanReadWrite(const std::string& path) {
  // Making or opening anything inside a directory also takes search permission.
  const int mode = IsDirectory(path) ? R_OK | W_OK | X_OK : R_OK | W_OK;
  return ::access(path.c_str(), mode) == 0;
}

bool MakeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) == 0) return true;
  return errno == EEXIST && IsDirectory(path);
}

FileRead ReadRegularFile(const std::string& path, std::string& content, std::string& why) {
  content.clear();
  // Not blocking: the open of a FIFO without a writer would wait for one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return FileRead::kMissing;
    why = std::generic_category().message(errno);
    return FileRead::kRefused;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = "not a regular file";
    ::close(fd);
    return FileRead::kRefused;
  }
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      why = std::generic_category().message(errno);
      content.clear();
      ::close(fd);
      return FileRead::kRefused;
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return FileRead::kRead;
}

}  // namespace vomtel
