/*
 * Checks the numeric settings before the start. CheckOptionValues looks up each command-line
 * option in the desk-setting table. CheckSettingsFile reads SOFTPHONE.ini for each numeric desk
 * setting the command line does not give, then the two older keys. Both give the text of the first
 * fault found, or empty, and judge every value with WholeNumberIn.
 */
#include "agentphone/core/setting_checks.h"

#include <charconv>

#include "agentphone/core/desk_settings.h"
#include "agentphone/core/text_routines.h"

namespace agentphone {
namespace {

// The keys of the older sections that hold numbers.
struct NumberKey {
  std::string_view section, key;
  long long low, high;
};
// [SOFTPHONE] PORT allows 0, while [CTIINFO] PORT starts at 1.
constexpr NumberKey kOlderKeys[] = {
    {"SOFTPHONE", "PORT", 0, 65535},  // the dial-request listener; 0: a free port
    {"CTIINFO", "PORT", 1, 65535},    // the CTI server of the high-availability open
};

std::string Fault(std::string_view where, std::string_view text, long long low, long long high) {
  return std::string(where) + ": \"" + std::string(text) + "\" is not a whole number from " +
         std::to_string(low) + " to " + std::to_string(high);
}

// A blank command-line value counts as not given, so the file's value is still checked.
bool GivenOnCommandLine(const StartOptions& options, std::string_view key) {
  for (const auto& [k, value] : options.settings) {
    if (k == key && !Trim(value).empty()) return true;
  }
  return false;
}

}  // namespace

// Only spaces are stripped, not tabs. from_chars must consume the whole rest. For example, " 8080
// " gives 8080, while "12x", "+5" or a number too large for long long gives nothing.
std::optional<long long> WholeNumberIn(std::string_view text, long long low, long long high) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::string CheckOptionValues(const StartOptions& options) {
  for (const auto& [key, value] : options.settings) {
    const DeskSetting* s = FindDeskSetting(key);
    // Skips keys that are not in the table, settings that are not numbers, and blank values.
    if (!s || !s->IsNumber() || Trim(value).empty()) continue;
    if (!WholeNumberIn(value, s->low, s->high)) {
      return Fault("option --" + std::string(s->option), value, s->low, s->high);
    }
  }
  return {};
}

std::string CheckSettingsFile(const std::filesystem::path& folder, const StartOptions& options) {
  const std::string file = (folder / std::string(kSettingsFile)).string();
  auto check = [&](std::string_view section, std::string_view key, long long low,
                   long long high) -> std::string {
    const std::string value = Trim(GetIniValue(folder, kSettingsFile, section, key));
    // An empty value counts as a missing one and passes.
    if (value.empty() || WholeNumberIn(value, low, high)) return {};
    return Fault(file + " [" + std::string(section) + "] " + std::string(key), value, low, high);
  };
  for (const DeskSetting& s : DeskSettingTable()) {
    // The desk settings are checked first, in table order, then the older keys.
    if (!s.IsNumber() || GivenOnCommandLine(options, s.key)) continue;
    if (std::string fault = check(kDeskSection, s.key, s.low, s.high); !fault.empty()) return fault;
  }
  for (const NumberKey& k : kOlderKeys) {
    if (std::string fault = check(k.section, k.key, k.low, k.high); !fault.empty()) return fault;
  }
  return {};
}

}  // namespace agentphone
