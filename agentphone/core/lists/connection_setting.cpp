/*
 * Turns the settings' connection text into a ConnectionSetting. SplitConnectionText cuts the text
 * into key/value pairs, reading brace-quoted values with "}}" standing for one "}".
 * ParseConnectionSetting first takes out the two time-out keys, then picks the driver from the
 * first pair left: SQLITE, MARIADB, or otherwise ODBC, whose text is rebuilt with OdbcValue.
 * Problems do not stop the parse; each one replaces `error`, so the last problem found is the one
 * reported. NamesKey reuses the same split and compares keys in upper case.
 */
#include "agentphone/core/lists/connection_setting.h"

#include <cctype>
#include <charconv>

#include "agentphone/core/text_routines.h"

namespace agentphone::lists {

namespace {

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Only a whole decimal from 0 to 3600 is accepted once the text is trimmed; "12s" or "-1" fails
// and leaves `out` untouched, so the default stays. For example, "  30 " gives 30.
bool ReadSeconds(const std::string& text, int& out) {
  int v = 0;
  const std::string t = Trim(text);
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size() || v < 0 || v > 3600) return false;
  out = v;
  return true;
}

// A value as an ODBC connection text writes it: in braces when it holds ";", braces or blanks.
std::string OdbcValue(const std::string& v) {
  // Example: "a;b}" becomes "{a;b}}}". A value holding none of these characters is returned
  // unchanged.
  if (v.find_first_of(";{} ") == std::string::npos) return v;
  std::string out = "{";
  for (char c : v) {
    out.push_back(c);
    if (c == '}') out.push_back('}');
  }
  return out + "}";
}

}  // namespace

bool SplitConnectionText(std::string_view text,
                         std::vector<std::pair<std::string, std::string>>& pairs) {
  size_t i = 0;
  while (i < text.size()) {
    // A ";" found before any "=" makes a key with an empty value, and so does a trailing text with
    // no "=".
    size_t eq = text.find_first_of("=;", i);
    if (eq == std::string_view::npos || text[eq] == ';') {
      const std::string key = Trim(text.substr(i, eq == std::string_view::npos ? eq : eq - i));
      if (!key.empty()) pairs.emplace_back(key, std::string());
      if (eq == std::string_view::npos) break;
      i = eq + 1;
      continue;
    }
    std::string key = Trim(text.substr(i, eq - i));
    size_t v = eq + 1;
    while (v < text.size() && text[v] == ' ') ++v;
    std::string value;
    // Blanks after "=" are skipped before looking for a brace. Any text between the closing brace
    // and the next ";" is dropped. Example: "PWD={a}}b};X=1" gives PWD="a}b" and then X="1".
    if (v < text.size() && text[v] == '{') {
      size_t j = v + 1;
      bool closed = false;
      while (j < text.size()) {
        if (text[j] == '}') {
          if (j + 1 < text.size() && text[j + 1] == '}') {
            value.push_back('}');
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        value.push_back(text[j++]);
      }
      // The pairs already added stay in `pairs` when this returns false.
      if (!closed) return false;
      size_t semi = text.find(';', j);
      i = semi == std::string_view::npos ? text.size() : semi + 1;
    } else {
      size_t semi = text.find(';', v);
      value = Trim(text.substr(v, semi == std::string_view::npos ? semi : semi - v));
      i = semi == std::string_view::npos ? text.size() : semi + 1;
    }
    pairs.emplace_back(std::move(key), std::move(value));
  }
  return true;
}

bool NamesKey(std::string_view text, std::string_view key) {
  std::vector<std::pair<std::string, std::string>> pairs;
  // The result is not checked, so the pairs read before a brace left open still count.
  SplitConnectionText(text, pairs);
  for (const auto& pair : pairs) {
    if (Upper(pair.first) == Upper(key)) return true;
  }
  return false;
}

int QueryTimeoutSeconds(const ConnectionSetting& setting) {
  // ReadSeconds lets 0 through, and here 0 (or any value below 1) means the default.
  return setting.queryTimeoutSeconds > 0 ? setting.queryTimeoutSeconds
                                         : kDefaultQueryTimeoutSeconds;
}

ConnectionSetting ParseConnectionSetting(std::string_view text,
                                         const std::filesystem::path& deskFolder) {
  ConnectionSetting s;
  // A blank text means the embedded file with demo rows; `driver` is already kSqlite by default.
  if (Trim(text).empty()) {
    s.file = deskFolder / kEmbeddedFileName;
    s.demoRows = true;
    return s;
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  if (!SplitConnectionText(text, pairs)) {
    s.error = "DB 연결 설정: 닫히지 않은 괄호가 있습니다.";
    return s;
  }
  std::vector<std::pair<std::string, std::string>> rest;
  for (auto& [key, value] : pairs) {
    const std::string k = Upper(key);
    // The time-outs are removed before the driver is chosen, so they may stand anywhere, even
    // first, and never reach odbcText. A bad value sets the error and keeps the default.
    if (k == "LOGIN_TIMEOUT" || k == "QUERY_TIMEOUT") {
      int& target = k == "LOGIN_TIMEOUT" ? s.loginTimeoutSeconds : s.queryTimeoutSeconds;
      if (!ReadSeconds(value, target)) s.error = "DB 연결 설정: " + k + "는 0-3600초여야 합니다.";
      continue;
    }
    rest.emplace_back(key, value);
  }
  // The driver key has to be the first pair left, so "PORT=1;SQLITE=x" is read as ODBC. Any pairs
  // after SQLITE are ignored.
  if (!rest.empty() && Upper(rest.front().first) == "SQLITE") {
    s.driver = DbDriver::kSqlite;
    std::filesystem::path f(rest.front().second);
    if (f.empty()) s.error = "DB 연결 설정: SQLITE에 파일 이름이 없습니다.";
    // A relative name is joined to the desk folder; `file` is assigned even when the name is empty
    // and the error is set.
    s.file = f.is_absolute() ? f : deskFolder / f;
    return s;
  }
  if (!rest.empty() && Upper(rest.front().first) == "MARIADB") {
    s.driver = DbDriver::kMariaDb;
    s.host = rest.front().second;
    if (s.host.empty()) s.error = "DB 연결 설정: MARIADB에 서버 이름이 없습니다.";
    // A repeated key overwrites the earlier value, and an unknown key sets the error.
    for (size_t i = 1; i < rest.size(); ++i) {
      const std::string k = Upper(rest[i].first);
      const std::string& v = rest[i].second;
      if (k == "PORT") {
        int port = 0;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), port);
        if (ec != std::errc() || p != v.data() + v.size() || port < 1 || port > 65535) {
          s.error = "DB 연결 설정: PORT가 포트 번호가 아닙니다.";
        } else {
          s.port = port;
        }
      } else if (k == "DATABASE") {
        s.database = v;
      } else if (k == "UID" || k == "USER") {
        s.user = v;
      } else if (k == "PWD" || k == "PASSWORD") {
        s.password = v;
      } else {
        s.error = "DB 연결 설정: 알 수 없는 키 " + rest[i].first;
      }
    }
    return s;
  }
  // Every other text is rebuilt in its original order, keys as written, with each value re-quoted
  // by OdbcValue.
  s.driver = DbDriver::kOdbc;
  for (auto& [key, value] : rest) {
    if (!s.odbcText.empty()) s.odbcText += ";";
    s.odbcText += key + "=" + OdbcValue(value);
  }
  return s;
}

}  // namespace agentphone::lists
