// Replacing a file whole.
#include "file_replace.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace vomcom::detail {
namespace {

constexpr int kMaxLinks = 40;  // as the kernel follows in a path
constexpr int kMaxTemporaryTries = 1000;

// Fails with the errno, removing the temporary file.
int Fail(int fd, const std::string& temp) {
  const int e = errno;
  if (fd >= 0) close(fd);
  unlink(temp.c_str());
  return e;
}

// Gives the temporary file the owner and group of the file it replaces: root gives both;
// another writer the group alone, when it belongs to it; what it may not give stays its own.
bool GiveOwner(int fd, const struct stat& old, const struct stat& now) {
  if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return true;
  if (fchown(fd, old.st_uid, old.st_gid) == 0) return true;
  return now.st_gid != old.st_gid && fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
}

// A new file beside file, made by this call and no other: a name already taken (a crashed
// writer's leftover, or a link another user of the folder placed there, which an open of the
// name would follow) is passed over for the next. The descriptor, or -1 with errno.
int MakeTemporary(const std::string& file, mode_t mode, std::string* temp) {
  const std::string stem = file + ".tmp." + std::to_string(getpid());
  for (int tries = 0; tries < kMaxTemporaryTries; ++tries) {
    *temp = tries == 0 ? stem : stem + "." + std::to_string(tries);
    const int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;  // errno: EEXIST
}

}  // namespace

int ResolveLinks(const std::string& path, std::string* file) {
  std::string at = path;
  for (int links = 0;; ++links) {
    struct stat st;
    if (lstat(at.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      break;  // to be made: a dangling link's target, or no file yet
    }
    if (!S_ISLNK(st.st_mode)) break;
    if (links == kMaxLinks) return ELOOP;
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t n = readlink(at.c_str(), target.data(), target.size());
    if (n < 0) return errno;
    if (static_cast<size_t>(n) >= target.size()) return ENAMETOOLONG;
    std::string next(target.data(), static_cast<size_t>(n));
    const size_t slash = at.rfind('/');
    if (next.empty() || next[0] != '/')
      next = at.substr(0, slash == std::string::npos ? 0 : slash + 1) + next;
    at = std::move(next);
  }
  *file = std::move(at);
  return 0;
}

int ReplaceFile(const std::string& file, const std::string& text, bool everyoneReads) {
  struct stat old;
  const bool replacing = stat(file.c_str(), &old) == 0;
  if (!replacing && errno != ENOENT) return errno;
  // The temporary file of a file that is there is made private, then given that file's mode
  // before anything is written: whoever could open it before would read what is written later.
  std::string temp;
  const int fd = MakeTemporary(file, replacing ? 0600 : 0644, &temp);
  if (fd < 0) return errno;
  if (replacing) {
    struct stat now;
    if (fstat(fd, &now) != 0) return Fail(fd, temp);
    GiveOwner(fd, old, now);
    if (fchmod(fd, old.st_mode & 07777) != 0) return Fail(fd, temp);
  } else if (everyoneReads && fchmod(fd, 0644) != 0) {
    return Fail(fd, temp);
  }
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(fd, temp);
    done += static_cast<size_t>(n);
  }
  if (fsync(fd) != 0) return Fail(fd, temp);
  if (close(fd) != 0) return Fail(-1, temp);
  if (rename(temp.c_str(), file.c_str()) != 0) return Fail(-1, temp);
  return 0;
}

}  // namespace vomcom::detail
