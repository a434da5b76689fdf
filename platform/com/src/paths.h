// Per-user file locations of the runtime.
#pragma once

#include <string>

namespace vomcom::detail {

// $name when set and not empty, else $fallbackVar/suffix, else $HOME/homeSuffix/suffix.
std::string UserPath(const char* name, const char* fallbackVar, const char* homeSuffix,
                     const char* suffix);
// mkdir -p of the folder that holds path; false when it cannot be made. Folders it makes for a
// file every user reads are made rwxr-xr-x whatever the umask.
bool MakeParentDirs(const std::string& path, bool everyoneReads = false);

}  // namespace vomcom::detail
