// Numbers given to a tool's command-line options. The whole text must be the number and the
// number must lie in its range; a fault names the option, the text and what it should be.
#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace tools {

// A whole number in [low, high]: decimal, or hexadecimal after "0x" when `hex` is allowed.
inline std::optional<long long> WholeNumber(std::string_view text, long long low, long long high,
                                            bool hex = false) {
  int base = 10;
  if (hex && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

// A decimal number such as 2.5 in [low, high].
inline std::optional<double> DecimalNumber(std::string_view text, double low, double high) {
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value,
                                         std::chars_format::fixed);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value) || value < low || value > high) return std::nullopt;
  return value;
}

// `--port: "abc" is not a whole number from 0 to 65535`.
inline std::string NumberFault(std::string_view option, std::string_view text,
                               std::string_view wanted) {
  return std::string(option) + ": \"" + std::string(text) + "\" is not " + std::string(wanted);
}

}  // namespace tools
