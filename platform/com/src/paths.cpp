// Per-user file locations and the folders above a file.
#include "paths.h"

#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace vomcom::detail {

std::string UserPath(const char* name, const char* fallbackVar, const char* homeSuffix,
                     const char* suffix) {
  const char* v = std::getenv(name);
  if (v && *v) return v;
  const char* base = std::getenv(fallbackVar);
  // A relative $fallbackVar is passed over, so no result is taken relative to the working folder.
  if (base && *base == '/') return std::string(base) + "/" + suffix;
  const char* home = std::getenv("HOME");
  std::string h;
  if (home && *home) {
    h = home;
  } else if (const passwd* pw = getpwuid(getuid())) {
    h = pw->pw_dir;
  } else {
    h = "/tmp";
  }
  return h + "/" + homeSuffix + "/" + suffix;
}

bool MakeParentDirs(const std::string& path, bool everyoneReads) {
  size_t slash = path.rfind('/');
  // For "file" or "/file" there is no folder to make.
  if (slash == std::string::npos || slash == 0) return true;
  std::string dir = path.substr(0, slash);
  struct stat st;
  // The recursion stops at the first level that exists; something there that is not a folder fails
  // the call.
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (!MakeParentDirs(dir, everyoneReads)) return false;
  // EEXIST means another writer made the folder meanwhile.
  if (mkdir(dir.c_str(), 0755) != 0) return errno == EEXIST;
  // The umask may have cut 0755 in mkdir, so chmod sets it again.
  return !everyoneReads || chmod(dir.c_str(), 0755) == 0;
}

}  // namespace vomcom::detail
