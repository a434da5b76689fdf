// Which registry files a look-up reads and which one a change goes to.
#include "registry_paths.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "paths.h"
#include "vomcom/automation.h"

#ifndef VOMCOM_INSTALL_LIBDIR
#define VOMCOM_INSTALL_LIBDIR "lib"
#endif

namespace vomcom::detail {
namespace {

// The part of every registry path below its folder: the user's config folder, PREFIX/etc or /etc.
constexpr const char* kRegistryName = "vomtel/registry.reg";

// PREFIX when this library is PREFIX/LIBDIR/libvomcom.so... ("/" for an absolute LIBDIR that
// is its folder), else empty: a build tree.
std::string FindInstallPrefix() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&FindInstallPrefix), &info) == 0 || !info.dli_fname)
    return {};
  char real[PATH_MAX];
  // Links are resolved first, so a libvomcom.so reached through a link elsewhere still leads to
  // its real LIBDIR.
  if (!realpath(info.dli_fname, real)) return {};
  std::string folder = real;
  folder.erase(folder.rfind('/'));
  const std::string libdir = VOMCOM_INSTALL_LIBDIR;
  if (!libdir.empty() && libdir[0] == '/') return folder == libdir ? std::string("/") : "";
  const std::string tail = "/" + libdir;
  // Example: the folder "/usr/lib" with the LIBDIR "lib" has the tail "/lib" and gives the prefix
  // "/usr"; a folder no longer than the tail gives none.
  if (folder.size() <= tail.size() || folder.compare(folder.size() - tail.size(), tail.size(),
                                                     tail) != 0)
    return {};
  return folder.substr(0, folder.size() - tail.size());
}

// The library does not move while it is loaded: worked out once.
const std::string& InstallPrefix() {
  static const std::string prefix = FindInstallPrefix();
  return prefix;
}

// A linear search is enough, since the lists built here hold at most three paths.
void AddOnce(std::vector<std::string>& paths, std::string path) {
  if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
}

}  // namespace

std::string UserRegistryPath() {
  return UserPath("VOMTEL_REGISTRY", "XDG_CONFIG_HOME", ".config", kRegistryName);
}

std::vector<std::string> MachineRegistryPaths() {
  std::vector<std::string> paths;
  if (const char* v = std::getenv("VOMTEL_SYSTEM_REGISTRY")) {
    if (*v) paths.emplace_back(v);
    return paths;
  }
  const std::string& prefix = InstallPrefix();
  if (prefix.empty()) return paths;
  // Example: the prefix "/opt/v" gives "/opt/v/etc/vomtel/registry.reg" and then
  // "/etc/vomtel/registry.reg"; for "/usr" both are the same, and AddOnce keeps one.
  const std::string etc = prefix == "/usr" || prefix == "/" ? "/etc" : prefix + "/etc";
  AddOnce(paths, etc + "/" + kRegistryName);
  AddOnce(paths, std::string("/etc/") + kRegistryName);
  return paths;
}

std::vector<std::string> LookupRegistryPaths() {
  // The user's file comes first; a machine-wide path equal to it is dropped rather than read
  // twice.
  std::vector<std::string> paths{UserRegistryPath()};
  for (std::string& p : MachineRegistryPaths()) AddOnce(paths, std::move(p));
  return paths;
}

WriteTarget WriteRegistry() {
  const std::vector<std::string> machine = MachineRegistryPaths();
  const char* named = std::getenv("VOMTEL_REGISTRY");
  WriteTarget target;
  // A set but empty VOMTEL_REGISTRY counts as unset here, so root still writes the machine-wide
  // file.
  target.path = !(named && *named) && geteuid() == 0 && !machine.empty() ? machine.front()
                                                                         : UserRegistryPath();
  // Also true when the user's path is itself a machine-wide one, for example VOMTEL_REGISTRY
  // naming /etc/vomtel/registry.reg.
  target.machine = std::find(machine.begin(), machine.end(), target.path) != machine.end();
  return target;
}

std::string WriteRegistryPath() { return WriteRegistry().path; }

}  // namespace vomcom::detail

namespace {

HRESULT CopyOut(const std::string& text, char* out, size_t outSize) {
  if (!out || outSize == 0) return E_INVALIDARG;
  // At most outSize-1 bytes are copied, always NUL-ended; VC_E_MOREDATA tells the caller the text
  // was cut and a larger buffer is needed.
  size_t n = std::min(text.size(), outSize - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return n == text.size() ? S_OK : VC_E_MOREDATA;
}

}  // namespace

extern "C" HRESULT VcRegLookupFile(UINT index, char* out, size_t outSize) {
  if (!out || outSize == 0) return E_INVALIDARG;
  // Emptied first, so S_FALSE past the last index leaves an empty text.
  out[0] = '\0';
  // The environment is read again on each call, so a variable changed between calls changes the
  // list.
  const std::vector<std::string> paths = vomcom::detail::LookupRegistryPaths();
  if (index >= paths.size()) return S_FALSE;
  return CopyOut(paths[index], out, outSize);
}

extern "C" HRESULT VcRegWriteFile(char* out, size_t outSize) {
  return CopyOut(vomcom::detail::WriteRegistryPath(), out, outSize);
}
