// One database connection of the lists over Qt's SQL module: the embedded SQLite file, a
// MySQL-compatible server through the native driver, or an ODBC connection text. It opens on
// Open(); a connection found broken (a failed statement, or the embedded file gone from its
// folder) is closed and reopened once at its next use. A statement kept waiting by another
// session's lock gives up after the query time-out at the database (a MySQL-dialect session's
// lock waits, SQLite's busy time-out), and a write runs in a transaction of its own, so that
// one whose answer is lost with the connection is undone and not carried out later.
#pragma once

#include <sys/types.h>

#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "agentphone/core/lists/connection_setting.h"
#include "agentphone/core/lists/database.h"

namespace agentphone::db {

class SqlConnection final : public lists::Database {
 public:
  // `name` is unique per connection of the program. `today` gives the date ("YYYYMMDD") that
  // the demo rows of a new embedded file carry.
  SqlConnection(std::string name, lists::ConnectionSetting setting,
                std::function<std::string()> today = {});
  ~SqlConnection() override;
  SqlConnection(const SqlConnection&) = delete;
  SqlConnection& operator=(const SqlConnection&) = delete;

  // Opens the connection (an embedded file is made with the tables when new). False, with the
  // driver's description in `error`, when it cannot be opened.
  bool Open(std::string* error = nullptr);
  void Close();
  bool IsOpen() const;

  lists::SqlResult Query(const lists::Statement& statement) override;
  lists::SqlResult Execute(const lists::Statement& statement) override;
  // A write whose answer is lost after the database was asked to commit it is settled on a
  // session of its own: at a MySQL-dialect server once the lost session has ended there (it is
  // ended), in an SQLite file at once. The outcome is not known when that cannot be done. That
  // read-back is given one query time-out from the loss: its session's login and query
  // time-outs are what is left of it when the session is made, and none of its opens or
  // statements begins once it has passed (one under way is heard out); nor once the program's
  // end has been told (SetEndTold), so that nothing of it runs against the database after the
  // end. The outcome is then not known.
  lists::SqlResult Save(const lists::Statement& write, const lists::Statement& written) override;

  // `told` says whether the program's end has been told (empty: never); asked on this
  // connection's thread before each step of a read-back.
  void SetEndTold(std::function<bool()> told) { endTold_ = std::move(told); }

  // True when text values are sent as UTF-8 bytes (the MySQL dialect over ODBC).
  bool BindsTextAsBytes() const { return textAsBytes_; }
  const lists::ConnectionSetting& Setting() const { return setting_; }

 private:
  enum class Kind {
    kRows,     // a query: rows, no transaction
    kWrite,    // no rows, in a transaction of its own
    kCommand,  // no rows, no transaction (a session's KILL)
  };
  lists::SqlResult Run(const lists::Statement& statement, Kind kind,
                       const lists::Statement* written = nullptr);
  lists::SqlResult CommitLost(const std::string& lost, const lists::Statement* written);
  bool EndSession(SqlConnection& other, const std::string& session);
  // A read-back's session only: its time is up, or the program's end has been told.
  bool ReadBackOver() const;
  bool PrepareEmbedded(std::string& error);
  bool EmbeddedFileGone() const;
  std::string SqlFor(const std::string& sql) const;

  QString name_;
  lists::ConnectionSetting setting_;
  std::function<std::string()> today_;
  bool broken_ = false;
  bool textAsBytes_ = false;
  // How a lost commit can be settled: the server's id of this session (a MySQL dialect), or an
  // SQLite file, which has no session apart from this process.
  std::string session_;
  bool sqliteFile_ = false;
  dev_t fileDevice_ = 0;
  ino_t fileInode_ = 0;
  // The database product that an ODBC connection reached when it last opened: its time-outs
  // are set from the first open of the next one (a read-back's session takes its connection's).
  std::string odbcDbms_;
  std::function<bool()> endTold_;
  // A read-back's session: when its time is up.
  std::optional<std::chrono::steady_clock::time_point> readBackUntil_;
};

}  // namespace agentphone::db
