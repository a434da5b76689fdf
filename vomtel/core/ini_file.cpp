/*
 * Reads a key=value file into a map of key and value texts and answers lookups by key, as plain
 * text or as a number. Load takes the whole file as text through ReadRegularFile, which also sets
 * the status and the refusal, and then splits it into lines.
 */
#include "vomtel/core/ini_file.h"

#include <cstdint>
#include <limits>
#include <sstream>

#include "vomtel/core/trim.h"

namespace vomtel {

CIniFile::CIniFile(const std::string& path) { Load(path); }

void CIniFile::Load(const std::string& path) {
  std::string text;
  refusal_.clear();
  status_ = ReadRegularFile(path, text, refusal_);
  std::istringstream file(text);
  std::string line;
  while (std::getline(file, line)) {
    // A file written with CRLF line ends reads the same as one with LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#' || line.front() == '[') continue;
    const auto equals = line.find('=');
    // Returning here also keeps every pair read before this line.
    if (equals == std::string::npos) return;
    // emplace leaves a key already in the map untouched, so a later line and a later Load never
    // replace a value.
    values_.emplace(Trim(std::string_view(line).substr(0, equals)),
                    Trim(std::string_view(line).substr(equals + 1)));
  }
}

std::string CIniFile::GetString(const std::string& key) const {
  const auto found = values_.find(key);
  return found == values_.end() ? std::string() : found->second;
}

int CIniFile::GetInt(const std::string& key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return -1;
  const std::string& value = found->second;

  std::size_t at = 0;
  while (at < value.size() && (value[at] == ' ' || (value[at] >= '\t' && value[at] <= '\r'))) ++at;
  bool negative = false;
  if (at < value.size() && (value[at] == '+' || value[at] == '-')) negative = value[at++] == '-';

  // Accumulate in 64 bits and stop as soon as the magnitude leaves the 32-bit range.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  std::size_t digits = 0;
  for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at, ++digits) {
    magnitude = magnitude * 10 + (value[at] - '0');
    // The check runs after each digit, so a long run of digits stops here before the 64-bit value
    // can overflow.
    if (magnitude > kLimit) return -1;
  }
  if (digits == 0) return -1;
  const std::int64_t number = negative ? -magnitude : magnitude;
  if (number > std::numeric_limits<std::int32_t>::max()) return -1;
  return static_cast<int>(number);
}

}  // namespace vomtel
