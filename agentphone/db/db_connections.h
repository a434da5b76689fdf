// The program's two database connections, call-back and statistics, from the settings
// CALLBACK_DB and STATS_DB of [AGENTPHONE] (see connection_setting.h for their forms), each on
// a thread of its own (connection_thread.h).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "agentphone/core/clock.h"
#include "agentphone/core/lists/connection_setting.h"
#include "agentphone/core/lists/database_check.h"
#include "agentphone/db/connection_thread.h"

namespace agentphone::db {

// The time-outs of a connection whose text names none of its own.
struct DbTimeouts {
  int loginSeconds = lists::kDefaultLoginTimeoutSeconds;
  int querySeconds = lists::kDefaultQueryTimeoutSeconds;
};

class DbConnections {
 public:
  DbConnections(const std::string& callBackText, const std::string& statisticsText,
                const std::filesystem::path& deskFolder, const Clock& clock,
                DbTimeouts timeouts = {});
  // Ends both without waiting for a database that does not answer (see ~ConnectionThread).
  ~DbConnections();
  DbConnections(const DbConnections&) = delete;
  DbConnections& operator=(const DbConnections&) = delete;

  // Opens both without waiting; a failure goes to `log` with the connection's name and is
  // tried again at the connection's next use. Answers that came after their wait go there too.
  void OpenAll(const lists::ConnectionCheck::LogFn& log);

  // The program ends: saves whose answers will not be heard go to the log (see
  // ConnectionThread::LogUnheardAtEnd).
  void LogUnheardAtEnd();

  ConnectionThread& CallBack() { return *callBack_; }
  ConnectionThread& Statistics() { return *statistics_; }

 private:
  struct DateSource;

  // Read on the connections' threads, which may outlive this object.
  std::shared_ptr<DateSource> date_;
  std::unique_ptr<ConnectionThread> callBack_;
  std::unique_ptr<ConnectionThread> statistics_;
};

}  // namespace agentphone::db
