/*
 * A constant table describes each setting by key, default, option and an optional numeric range.
 * DeskSettings reads the file values of the table's keys once, at construction, and keeps
 * command-line overrides in a separate map. Get resolves a key as the override, then the file,
 * then the default, and an empty value at either level falls through.
 */
#include "agentphone/core/desk_settings.h"

#include "agentphone/core/text_routines.h"

namespace agentphone {
namespace {

// An entry without low and high keeps high -1 below low, so IsNumber is false. SERVER_PORT, for
// example, must be a whole number in 1..65535.
constexpr DeskSetting kTable[] = {
    {kServerKey, "127.0.0.1", "server", "CTI server address that the login opens", "ADDRESS"},
    {kServerPortKey, "9709", "server-port", "CTI server port that the login opens", "PORT", 1,
     65535},
    {kCustomerWebKey, "", "customer-web",
     "customer web server of the screen pops, e.g. http://crm.example", "URL"},
    {kRecordingWebKey, "", "recording-web", "recording web server, e.g. http://rec.example",
     "URL"},
    {kCallbackDbKey, "", "callback-db",
     "connection of the call-back database; empty: softphone.db in the desk folder",
     "CONNECTION"},
    {kStatsDbKey, "", "stats-db",
     "connection of the call statistics database; empty: softphone.db in the desk folder",
     "CONNECTION"},
    {kLoginTimeoutKey, "5", "login-timeout",
     "seconds a database connection may take to open, unless its connection says otherwise",
     "SECONDS", 0, 3600},
    {kQueryTimeoutKey, "10", "query-timeout",
     "seconds a database query may take (and a list waits for it), unless its connection says "
     "otherwise",
     "SECONDS", 0, 3600},
    {kDbCheckKey, "60000", "db-check-ms",
     "milliseconds between two checks that the database connections still answer", "MS", 100,
     86400000},
    {kDialBindKey, "127.0.0.1", "dial-bind", "address the dial-request listener binds",
     "ADDRESS"},
    {kBrowserKey, "", "browser",
     "command that opens a screen-pop page (%u: the address); empty: a browser found on the PATH",
     "COMMAND"},
    {kPageBrowserKey, "", "page-browser",
     "command that calls the outbound page (%u: the address); empty: a plain HTTP request",
     "COMMAND"},
    {kHttpTimeoutKey, "5000", "http-timeout-ms",
     "milliseconds an HTTP notification may take before it is given up", "MS", 1, 600000},
};

}  // namespace

std::span<const DeskSetting> DeskSettingTable() { return kTable; }

const DeskSetting* FindDeskSetting(std::string_view key) {
  for (const DeskSetting& s : kTable) {
    // Keys are compared exactly, case included, and the first match wins.
    if (s.key == key) return &s;
  }
  return nullptr;
}

DeskSettings::DeskSettings(const std::filesystem::path& deskFolder) {
  for (const DeskSetting& s : kTable) {
    // Values are trimmed, and empty ones are not stored, so the default shows through.
    std::string v = Trim(GetIniValue(deskFolder, kSettingsFile, kDeskSection, s.key));
    if (!v.empty()) file_.emplace(std::string(s.key), v);
  }
}

std::string DeskSettings::Get(std::string_view key) const {
  const DeskSetting* s = FindDeskSetting(key);
  // A key outside the table reads as empty even when an override was stored for it.
  if (!s) return {};
  // An empty override, such as "--server=", falls through to the file rather than blanking the
  // setting.
  if (auto it = overrides_.find(key); it != overrides_.end() && !it->second.empty()) {
    return it->second;
  }
  if (auto it = file_.find(key); it != file_.end()) return it->second;
  return std::string(s->defaultValue);
}

void DeskSettings::Override(std::string_view key, std::string_view value) {
  // Any key is accepted and stored, even when empty; Get alone filters by the table.
  overrides_[std::string(key)] = Trim(value);
}

}  // namespace agentphone
