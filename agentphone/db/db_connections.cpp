/*
 * Builds the call-back and statistics connections, each a ConnectionThread, from their setting
 * texts, and fills in the program's time-outs where a text names none. Both threads read today's
 * date through one shared DateSource, which may outlive this object. The destructor ends the
 * statistics thread, then the call-back one, and only then clears the clock under the source's
 * mutex, so a thread left running falls back to the system clock. OpenAll sets each thread's log
 * before it queues that thread's open.
 */
#include "agentphone/db/db_connections.h"

#include <mutex>

#include "agentphone/core/lists/list_date.h"

namespace agentphone::db {
namespace {

lists::ConnectionSetting Setting(const std::string& text, const std::filesystem::path& deskFolder,
                                 DbTimeouts timeouts) {
  lists::ConnectionSetting s = lists::ParseConnectionSetting(text, deskFolder);
  // A time-out that the text names itself is kept; for example, a text without QUERY_TIMEOUT gets
  // timeouts.querySeconds.
  if (!lists::NamesKey(text, "LOGIN_TIMEOUT")) s.loginTimeoutSeconds = timeouts.loginSeconds;
  if (!lists::NamesKey(text, "QUERY_TIMEOUT")) s.queryTimeoutSeconds = timeouts.querySeconds;
  return s;
}

}  // namespace

// The clock of the demo rows' date; a thread left running after the end (a new embedded file
// made late) reads the system's clock instead of one that is gone.
struct DbConnections::DateSource {
  std::mutex mutex;
  const Clock* clock = nullptr;

  std::string Today() {
    std::lock_guard<std::mutex> lock(mutex);
    return lists::Ymd(lists::DateOf(clock ? clock->Now() : SystemClock().Now()));
  }
};

DbConnections::DbConnections(const std::string& callBackText, const std::string& statisticsText,
                             const std::filesystem::path& deskFolder, const Clock& clock,
                             DbTimeouts timeouts)
    : date_(std::make_shared<DateSource>()) {
  date_->clock = &clock;
  auto today = [date = date_] { return date->Today(); };
  callBack_ = std::make_unique<ConnectionThread>(
      "agentphone-callback", Setting(callBackText, deskFolder, timeouts), today);
  statistics_ = std::make_unique<ConnectionThread>(
      "agentphone-statistics", Setting(statisticsText, deskFolder, timeouts), today);
}

DbConnections::~DbConnections() {
  statistics_.reset();
  callBack_.reset();
  // Both threads are ended or left by now, so a left thread's Today() either uses the clock before
  // it is cleared or sees null.
  std::lock_guard<std::mutex> lock(date_->mutex);
  date_->clock = nullptr;
}

void DbConnections::LogUnheardAtEnd() {
  callBack_->LogUnheardAtEnd();
  statistics_->LogUnheardAtEnd();
}

void DbConnections::OpenAll(const lists::ConnectionCheck::LogFn& log) {
  // Only a failure is logged: an empty error means the open succeeded.
  auto report = [log](std::string label) {
    return [log, label = std::move(label)](const std::string& error) {
      if (!error.empty() && log) log(label + error);
    };
  };
  auto late = [log](std::string label) {
    return [log, label = std::move(label)](std::string_view text) {
      if (log) log(label + std::string(text));
    };
  };
  // The log is set before the open is queued, so a late answer already has somewhere to go.
  callBack_->SetLog(late("[CallBack DB] "));
  statistics_->SetLog(late("[Statistics DB] "));
  callBack_->Open(report("[CallBack DB] "));
  statistics_->Open(report("[Statistics DB] "));
}

}  // namespace agentphone::db
