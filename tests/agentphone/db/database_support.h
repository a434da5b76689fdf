// The database tests' sessions of their own at a database: a fresh MariaDB database, and a row
// held by an open transaction. Apart from mariadb_fixture.h, which builds without the program's
// database adapter.
#pragma once

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <string>
#include <utility>

#include "agentphone/core/lists/connection_setting.h"
#include "agentphone/db/list_tables.h"
#include "agentphone/db/sql_connection.h"
#include "tests/agentphone/db/mariadb_fixture.h"

namespace agentphone::db::testing {

// Drops the database `name` of the shared server (started) and makes it again, empty.
inline void FreshDatabase(const std::string& name) {
  SqlConnection root("root", lists::ParseConnectionSetting(
                                 "MARIADB=127.0.0.1;PORT=" + std::to_string(SharedMariaDb().port) +
                                     ";UID=root;PWD=",
                                 {}));
  std::string error;
  ASSERT_TRUE(root.Open(&error)) << error;
  ASSERT_TRUE(root.Execute({"DROP DATABASE IF EXISTS " + name, {}}).ok);
  ASSERT_TRUE(root.Execute({"CREATE DATABASE " + name + " CHARACTER SET utf8mb4", {}}).ok);
}

// Makes the lists' tables in the MariaDB database that `admin` is open at.
inline void MakeListTables(SqlConnection& admin) {
  for (const std::string& s : ListTableStatements(Dialect::kMySql)) {
    ASSERT_TRUE(admin.Execute({s, {}}).ok) << s;
  }
}

// Adds the call-back request CB0001 with its attempts and outcome.
inline void AddCallBackRequest(SqlConnection& admin, const std::string& attempts,
                               const std::string& outcome) {
  ASSERT_TRUE(admin.Execute({"INSERT INTO Data_CallBack VALUES ('CB0001', '20260304', '091510', "
                             "'0212345678', '01098765432', ?, ?, '1201')",
                             {attempts, outcome}})
                  .ok);
}

// Another session's transaction that has written a row and is left open: the row's lock is
// held from Hold until Release, or the end of the holder's scope (rolled back: the row as it
// was).
class RowLockHolder {
 public:
  // `connection`: the name of an open connection of the caller's; `update`: the statement that
  // writes the row.
  RowLockHolder(QString connection, QString update)
      : connection_(std::move(connection)), update_(std::move(update)) {}
  ~RowLockHolder() { Release(); }
  RowLockHolder(const RowLockHolder&) = delete;
  RowLockHolder& operator=(const RowLockHolder&) = delete;

  void Hold() {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    ASSERT_TRUE(db.transaction());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(update_));
    held_ = true;
  }
  void Release() {
    if (!held_) return;
    held_ = false;
    QSqlDatabase::database(connection_, false).rollback();
  }

 private:
  QString connection_, update_;
  bool held_ = false;
};

}  // namespace agentphone::db::testing
