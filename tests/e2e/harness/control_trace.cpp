/*
 * Reads the trace day files and pairs start and end markers to tell whether an event's handlers
 * have returned. Lines gathers every file whose name ends in KWLog.log, in sorted path order, and
 * keeps the text after "] <> ". Handled and HandledCount reread every file on each call.
 */
#include "tests/e2e/harness/control_trace.h"

#include <algorithm>
#include <fstream>

namespace desk {

std::vector<std::string> ControlTrace::Lines() const {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string name = entry.path().filename().string();
    // The size check leaves out a file named exactly KWLog.log.
    if (name.size() > 9 && name.compare(name.size() - 9, 9, "KWLog.log") == 0) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> lines;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string raw;
    while (std::getline(in, raw)) {
      // Drops the CR left by CRLF line ends.
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      const std::size_t text = raw.find("] <> ");
      // A line without the marker is kept whole.
      lines.push_back(text == std::string::npos ? raw : raw.substr(text + 5));
    }
  }
  return lines;
}

// An end marker counts only after a start of this kind, and a second start before the end still
// counts once: start 5, start 5, end gives 1.
int ControlTrace::HandledCount(int kind) const {
  const std::string start = "startfire ..........! " + std::to_string(kind);
  int count = 0;
  bool fired = false;
  for (const std::string& line : Lines()) {
    if (line == start) fired = true;
    if (fired && line == "endfire..........!") {
      ++count;
      fired = false;
    }
  }
  return count;
}

bool ControlTrace::Handled(int kind) const {
  const std::string start = "startfire ..........! " + std::to_string(kind);
  bool fired = false;
  for (const std::string& line : Lines()) {
    if (line == start) fired = true;
    // Stops at the first completed pair, where HandledCount reads on to the end.
    if (fired && line == "endfire..........!") return true;
  }
  return false;
}

}  // namespace desk
