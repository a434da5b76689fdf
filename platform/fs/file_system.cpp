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

FileRead ReadRegularFile(const std::string& path, std::string& content, std::string& why,
                         int* error) {
  content.clear();
  const auto refuse = [&](int e) {
    why = e == 0 ? "not a regular file" : std::generic_category().message(e);
    if (error != nullptr) *error = e;
    content.clear();
    return FileRead::kRefused;
  };
  // What is not a regular file is never opened: the open of a FIFO's reading end releases a
  // writer waiting for a reader, and the open of a device may act on it.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return errno == ENOENT ? FileRead::kMissing : refuse(errno);
  }
  if (!S_ISREG(info.st_mode)) return refuse(0);
  // Not blocking and checked again: what is in the path's place may change in between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? FileRead::kMissing : refuse(errno);
  FileRead result = FileRead::kRead;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) result = refuse(0);
  char buffer[8192];
  while (result == FileRead::kRead) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) result = refuse(errno);
    if (got <= 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return result;
}

}  // namespace vomtel
