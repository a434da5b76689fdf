/*
 * Small text helpers for the core: trimming, upper-casing, dropping blanks or non-digits, grouping
 * phone numbers with dashes, strict number reading and reading and writing ini values in the desk
 * folder. Only the space character counts as a blank throughout; tabs and other whitespace are
 * kept.
 */
#include "agentphone/core/text_routines.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "agentphone/core/ini_file.h"

namespace agentphone {

std::string Trim(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string TrimUpper(std::string_view text) {
  std::string w = Trim(text);
  // The cast keeps bytes above 127 from reaching toupper as negative values.
  for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return w;
}

std::string RemoveBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}

std::string OnlyDigits(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c >= '0' && c <= '9') out.push_back(c);
  }
  return out;
}

std::string FormatPhoneNumber(std::string_view text) {
  const std::string d = OnlyDigits(text);
  auto groups = [&d](size_t first, size_t second) {
    // first group, optional middle group, then the last four digits
    std::string out = d.substr(0, first);
    if (second > 0) out.append("-").append(d, first, second);
    out.append("-").append(d, first + second);
    return out;
  };
  // By digit count: 7 gives 123-4567, 8 gives 1234-5678, 9 gives 12-345-6789, 10 gives
  // 02-1234-5678 after a leading 02 or else 031-123-4567, 11 gives 010-1234-5678; any other count
  // comes back as bare digits.
  switch (d.size()) {
    case 7: return groups(3, 0);
    case 8: return groups(4, 0);
    case 9: return groups(2, 3);
    case 10: return d.starts_with("02") ? groups(2, 4) : groups(3, 3);
    case 11: return groups(3, 4);
    default: return d;
  }
}

// Checks the whole trimmed text for sign, digits, optional fraction and exponent before strtod, so
// "5.", ".5" and "-1e3" read, while ".", "1e", "0x10", "inf" and "12ab" give nullopt.
std::optional<double> ReadNumber(std::string_view text) {
  const std::string t = Trim(text);
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  double value = std::strtod(t.c_str(), &end);
  // strtod must use up every character; an out-of-range value such as 1e999 still passes and comes
  // back as HUGE_VAL.
  if (end != t.c_str() + t.size()) return std::nullopt;
  return value;
}

bool ReadsAsOne(std::string_view text) {
  std::optional<double> v = ReadNumber(text);
  return v && *v == 1.0;
}

// Empty or zero-valued text ("0", " 0.0 ") gives empty; otherwise the part after the first '|' of
// the untrimmed text, so "12|abc " gives "abc ", or the trimmed text when there is no bar.
std::string AfterBar(std::string_view text) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty()) return {};
  std::optional<double> v = ReadNumber(trimmed);
  if (v && *v == 0.0) return {};
  size_t bar = text.find('|');
  if (bar == std::string_view::npos) return trimmed;
  return std::string(text.substr(bar + 1));
}

std::string GetIniValue(const std::filesystem::path& folder, std::string_view file,
                        std::string_view section, std::string_view key) {
  std::optional<std::string> value = IniFile::Read(folder / std::string(file), section, key);
  // A missing key and the literal value "Null" both read as empty.
  if (!value || *value == "Null") return {};
  return *value;
}

bool WriteIniValue(const std::filesystem::path& folder, std::string_view file,
                   std::string_view section, std::string_view key, std::string_view value) {
  return IniFile::Write(folder / std::string(file), section, key, value);
}

}  // namespace agentphone
