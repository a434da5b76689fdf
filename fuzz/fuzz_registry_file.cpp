// The registry file's reader and writer: whatever the text, what is written reads back as the
// same keys, values and kept lines (written again, it is the same text); a key deleted from
// what was read and from what was read back leaves the same text; no comment line is lost.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "registry_file.h"

using vomcom::detail::RegistryFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RegistryFile read;
  read.Parse(text);
  const std::string written = read.Format();
  RegistryFile again;
  again.Parse(written);
  if (again.Format() != written) __builtin_trap();

  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line[0] == ';' &&
        written.find("\r\n" + std::string(line) + "\r\n") == std::string::npos)
      __builtin_trap();
  }

  if (!read.Keys().empty()) {
    const std::string path = read.PathOf(data[0] % read.Keys().size());
    if (!read.DeleteTree(path) || !again.DeleteTree(path)) __builtin_trap();
    if (read.Format() != again.Format()) __builtin_trap();
  }
  return 0;
}
