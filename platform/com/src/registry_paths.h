// Which registry files a look-up reads and which one a change goes to.
#pragma once

#include <string>
#include <vector>

namespace vomcom::detail {

// The user's file: $VOMTEL_REGISTRY, else $XDG_CONFIG_HOME/vomtel/registry.reg, else
// ~/.config/vomtel/registry.reg.
std::string UserRegistryPath();
// The machine-wide files, in look-up order: $VOMTEL_SYSTEM_REGISTRY when set (set and empty:
// none); else, for a runtime installed in PREFIX/LIBDIR, PREFIX/etc/vomtel/registry.reg (/etc for
// the prefix /usr) and /etc/vomtel/registry.reg. A runtime run from its build tree has none.
std::vector<std::string> MachineRegistryPaths();
// The user's file, then the machine-wide ones (each once).
std::vector<std::string> LookupRegistryPaths();
// Where changes go: $VOMTEL_REGISTRY when set; else for root the first machine-wide file (a
// registration made by root is every user's); else the user's file.
struct WriteTarget {
  std::string path;
  bool machine = false;  // one of the machine-wide files: written readable by every user
};
WriteTarget WriteRegistry();
// WriteRegistry().path.
std::string WriteRegistryPath();

}  // namespace vomcom::detail
