/*
 * Builds the text shown when the control module cannot be found through the runtime's registry.
 * RegistrationHint names each registry file the runtime reports, then a register command. The
 * command's paths come from the folder of the loaded runtime library when the files exist there,
 * and fall back to bare names otherwise. UnreadableRegistry opens the first registry file only to
 * tell whether it can be read as a regular file.
 */
#include "agentphone/core/registration_hint.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "vomcom/automation.h"

namespace agentphone {
namespace {

// The folder of the runtime library this program loaded; empty when unknown.
std::string RuntimeFolder() {
  Dl_info info{};
  // dladdr on a function of the runtime gives the file of the library that holds it. realpath then
  // resolves links, so the folder is that of the real file.
  if (dladdr(reinterpret_cast<void*>(&VcRegLookupFile), &info) == 0 || !info.dli_fname) return {};
  char real[PATH_MAX];
  if (!realpath(info.dli_fname, real)) return {};
  std::string folder = real;
  return folder.substr(0, folder.rfind('/'));
}

// The file's full path when it exists, else the fallback.
std::string Existing(const std::string& path, const char* fallback) {
  char real[PATH_MAX];
  return !path.empty() && realpath(path.c_str(), real) ? real : fallback;
}

}  // namespace

std::string RegistrationHint() {
  std::string hint = "not registered in ";
  char file[PATH_MAX];
  // Asks for registry files by index until the runtime refuses one. Each file found after the
  // first is joined with " or ".
  for (UINT i = 0; VcRegLookupFile(i, file, sizeof file) == S_OK; ++i) {
    if (i > 0) hint += " or ";
    hint += file;
  }
  const std::string folder = RuntimeFolder();
  const std::string tool =
      Existing(folder.empty() ? "" : folder + "/../bin/vomcom-register", "vomcom-register");
  const std::string module =
      Existing(folder.empty() ? "" : folder + "/vomtelx.so", "LIBDIR/vomtelx.so");
  return hint + "; register it with: " + tool + " " + module + " (run as root: for every user)";
}

std::string UnreadableRegistry() {
  char file[PATH_MAX];
  if (VcRegLookupFile(0, file, sizeof file) != S_OK) return {};
  std::string why;
  const int fd = open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a FIFO does not block
  struct stat st;
  if (fd < 0) {
    // A file that is not there gives no reason, so the result stays empty.
    if (errno != ENOENT) why = std::generic_category().message(errno);
  } else if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
  }
  if (fd >= 0) close(fd);
  return why.empty() ? why : std::string("the registry ") + file + " cannot be read: " + why;
}

}  // namespace agentphone
