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
#include <functional>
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
  // ended), in an SQLite file at once. The outcome is not known when that cannot be done.
  lists::SqlResult Save(const lists::Statement& write, const lists::Statement& written) override;

  // True when text values are sent as UTF-8 bytes (the MySQL dialect over ODBC).
  bool BindsTextAsBytes() const { return textAsBytes_; }
  const lists::ConnectionSetting& Setting() const { return setting_; }

 private:
  lists::SqlResult Run(const lists::Statement& statement, bool rows,
                       const lists::Statement* written = nullptr);
  lists::SqlResult CommitLost(const std::string& lost, const lists::Statement* written);
  bool EndSession(SqlConnection& other, const std::string& session);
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
};

}  // namespace agentphone::db
