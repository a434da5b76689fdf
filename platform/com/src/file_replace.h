// Replacing a file whole, as a person would expect of an edit: through its symbolic links and
// with its mode and owner.
#pragma once

#include <string>

namespace vomcom::detail {

// The file that path names once its symbolic links are followed (a link's relative target is
// taken from the link's folder); a link to a file that does not exist yet names that file.
// 0, or the errno: ELOOP after more than 40 links, or what lstat or readlink gave.
int ResolveLinks(const std::string& path, std::string* file);

// Writes text to a temporary file beside file, flushes it to disk and renames it over file, so
// that a reader sees the old contents or the new, never a part. The new file takes the mode of
// the one it replaces, and its owner and group where the writer may give them (root may; others
// only a group of their own); a new file is rw-r--r-- less the umask, or rw-r--r-- whatever the
// umask when everyoneReads. file names no link (ResolveLinks). 0, or the errno; the temporary
// file is gone either way.
int ReplaceFile(const std::string& file, const std::string& text, bool everyoneReads);

}  // namespace vomcom::detail
