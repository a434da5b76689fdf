#include "agentphone/db/sql_connection.h"

#include <sql.h>
#include <sqlext.h>
#include <sys/stat.h>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "agentphone/db/db_texts.h"
#include "agentphone/db/list_tables.h"
#include "agentphone/db/sql_drivers.h"

namespace agentphone::db {

namespace {

std::string Text(const QString& s) { return s.toUtf8().toStdString(); }
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::string ErrorText(const QSqlError& e) {
  std::string t = Text(e.text().trimmed());
  return t.empty() ? std::string(kDatabaseErrorText) : t;
}

// The database product behind an open ODBC connection ("MariaDB", "MySQL", "SQLite", ...).
std::string OdbcDbmsName(const QSqlDatabase& db) {
  const QVariant h = db.driver()->handle();
  // The driver hands out its connection handle as a plain pointer.
  if (!h.isValid() || (qstrcmp(h.typeName(), "SQLHANDLE") != 0 &&
                       qstrcmp(h.typeName(), "void*") != 0)) {
    return {};
  }
  SQLHANDLE dbc = *static_cast<const SQLHANDLE*>(h.data());
  if (!dbc) return {};
  SQLCHAR name[128] = {};
  SQLSMALLINT len = 0;
  if (!SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_DBMS_NAME, name, sizeof name, &len))) return {};
  return std::string(reinterpret_cast<const char*>(name));
}

// Connections open on threads of their own, and both of the program's may name one embedded
// file: one at a time finds out whether the file is new and makes it, so that a new file gets
// its tables and demo rows once.
std::mutex& EmbeddedMaking() {
  static std::mutex m;
  return m;
}

// How often a session that was ended is looked for at the server until it has gone.
constexpr std::chrono::milliseconds kSessionEndPoll{20};

// Whole seconds until `until`, rounded up (at least one), as the drivers take their time-outs.
int SecondsLeft(std::chrono::steady_clock::time_point until) {
  const auto left =
      std::chrono::ceil<std::chrono::seconds>(until - std::chrono::steady_clock::now());
  return std::max(1, static_cast<int>(left.count()));
}

bool MySqlDialect(const std::string& dbms) {
  return dbms.find("MariaDB") != std::string::npos || dbms.find("MySQL") != std::string::npos;
}

// Statements that bound a MySQL-dialect session's lock waits (rows, and tables and their
// definitions) by the query time-out, so that a statement kept waiting by another session's
// lock ends at the database, with the database's own text, and not only at this end while the
// database goes on and carries it out later. Run after each open.
std::vector<std::string> MySqlLockWaitStatements(int seconds) {
  const std::string n = std::to_string(seconds);
  return {"SET SESSION innodb_lock_wait_timeout = " + n, "SET SESSION lock_wait_timeout = " + n};
}

bool SqliteProduct(const std::string& dbms) { return dbms.find("SQLite") != std::string::npos; }

// The time-outs of an ODBC driver that are set only in its connection text, by the database
// product it reached: without them a statement waits on, as long as the driver's default (the
// SQLite driver's 100 s for another writer's lock) or for ever (a MariaDB server that stops
// answering, or that takes a connection and never greets it: the MariaDB driver does not take
// the login time-out of the ODBC attribute). Each is the query time-out, or the login time-out
// where it says so, unless the text names it itself; a login time-out of 0 sets none.
struct OdbcTimeout {
  bool (*reached)(const std::string& dbms);  // whether the product reached takes the key
  const char* key;
  int perSecond;  // the key's unit in a second
  bool login;     // the login time-out
};
constexpr OdbcTimeout kOdbcTimeouts[] = {
    {SqliteProduct, "Timeout", 1000, false},
    {MySqlDialect, "READ_TIMEOUT", 1, false},
    {MySqlDialect, "WRITE_TIMEOUT", 1, false},
    {MySqlDialect, "CONN_TIMEOUT", 1, true},
};

// What to add to an ODBC connection text (";KEY=VALUE" each), or "".
std::string OdbcTimeouts(const std::string& dbms, const std::string& odbcText, int querySeconds,
                         int loginSeconds) {
  std::string more;
  for (const OdbcTimeout& t : kOdbcTimeouts) {
    const int seconds = t.login ? loginSeconds : querySeconds;
    if (!t.reached(dbms) || lists::NamesKey(odbcText, t.key) || seconds <= 0) continue;
    more += std::string(";") + t.key + "=" + std::to_string(seconds * t.perSecond);
  }
  return more;
}

}  // namespace

SqlConnection::SqlConnection(std::string name, lists::ConnectionSetting setting,
                             std::function<std::string()> today)
    : name_(Q(name)), setting_(std::move(setting)), today_(std::move(today)) {}

SqlConnection::~SqlConnection() {
  Close();
  std::lock_guard<std::mutex> making(DriverMaking());
  QSqlDatabase::removeDatabase(name_);
}

bool SqlConnection::IsOpen() const {
  return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

void SqlConnection::Close() {
  if (QSqlDatabase::contains(name_)) {
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    db.close();
  }
  broken_ = false;
}

bool SqlConnection::Open(std::string* errorOut) {
  std::string error;
  auto fail = [&](std::string e) {
    if (errorOut) *errorOut = e;
    return false;
  };
  if (!setting_.error.empty()) return fail(setting_.error);
  Close();
  session_.clear();
  sqliteFile_ = setting_.driver == lists::DbDriver::kSqlite;
  const int login = setting_.loginTimeoutSeconds;
  const int query = setting_.queryTimeoutSeconds;
  // The longest that the database may keep a statement waiting for a lock: the query time-out,
  // as the lists wait for a query.
  const int lockWait = lists::QueryTimeoutSeconds(setting_);
  // An ODBC connection's time-outs for the product it reached before, set from its first open.
  const std::string odbcKnown =
      setting_.driver == lists::DbDriver::kOdbc
          ? OdbcTimeouts(odbcDbms_, setting_.odbcText, lockWait, login)
          : std::string();
  const char* driver = setting_.driver == lists::DbDriver::kSqlite   ? "QSQLITE"
                       : setting_.driver == lists::DbDriver::kMariaDb ? "QMYSQL"
                                                                       : "QODBC";
  if (!QSqlDatabase::contains(name_)) {
    std::lock_guard<std::mutex> making(DriverMaking());
    QSqlDatabase::addDatabase(QString::fromLatin1(driver), name_);
  }
  QSqlDatabase db = QSqlDatabase::database(name_, false);
  if (!db.isValid()) return fail(DriverMissingText(driver));
  textAsBytes_ = false;
  switch (setting_.driver) {
    case lists::DbDriver::kSqlite:
      db.setDatabaseName(Q(setting_.file.string()));
      db.setConnectOptions(
          QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(lockWait * 1000));
      break;
    case lists::DbDriver::kMariaDb:
      db.setHostName(Q(setting_.host));
      db.setPort(setting_.port);
      db.setDatabaseName(Q(setting_.database));
      db.setUserName(Q(setting_.user));
      db.setPassword(Q(setting_.password));
      db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                                          "MYSQL_OPT_WRITE_TIMEOUT=%2")
                               .arg(login)
                               .arg(query));
      break;
    case lists::DbDriver::kOdbc:
      db.setDatabaseName(Q(setting_.odbcText + odbcKnown));
      db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%2")
                               .arg(login)
                               .arg(query));
      break;
  }
  if (setting_.driver == lists::DbDriver::kSqlite) {
    if (!PrepareEmbedded(error)) return fail(error);
    return true;
  }
  if (!db.open()) return fail(ErrorText(db.lastError()));
  bool mySql = setting_.driver == lists::DbDriver::kMariaDb;
  if (setting_.driver == lists::DbDriver::kOdbc) {
    const std::string dbms = OdbcDbmsName(db);
    mySql = MySqlDialect(dbms);
    // This driver pair stores a text value bound as text with a NUL after it (and so finds
    // nothing on an equality test): such values go as UTF-8 bytes, turned back into text in
    // the statement.
    textAsBytes_ = mySql;
    sqliteFile_ = SqliteProduct(dbms);
    odbcDbms_ = dbms;
    const std::string more = OdbcTimeouts(dbms, setting_.odbcText, lockWait, login);
    if (more != odbcKnown) {
      db.close();
      db.setDatabaseName(Q(setting_.odbcText + more));
      if (!db.open()) return fail(ErrorText(db.lastError()));
    }
  }
  if (setting_.driver == lists::DbDriver::kMariaDb) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET NAMES utf8mb4"));
  }
  if (mySql) {
    // A server that has no such setting still runs the lists: a write is waited for until it
    // ends, whenever that is.
    for (const std::string& s : MySqlLockWaitStatements(lockWait)) {
      QSqlQuery q(db);
      q.exec(Q(s));
    }
    QSqlQuery id(db);
    if (id.exec(QStringLiteral("SELECT CONNECTION_ID()")) && id.next()) {
      session_ = Text(id.value(0).toString());
    }
  }
  return true;
}

bool SqlConnection::PrepareEmbedded(std::string& error) {
  std::lock_guard<std::mutex> making(EmbeddedMaking());
  std::error_code ec;
  const bool isNew = !std::filesystem::exists(setting_.file, ec);
  if (isNew && setting_.file.has_parent_path()) {
    std::filesystem::create_directories(setting_.file.parent_path(), ec);
  }
  QSqlDatabase db = QSqlDatabase::database(name_, false);
  if (!db.open()) {
    error = ErrorText(db.lastError());
    return false;
  }
  QSqlQuery q(db);
  for (const std::string& s : ListTableStatements(Dialect::kSqlite)) {
    if (!q.exec(Q(s))) {
      error = ErrorText(q.lastError());
      db.close();
      return false;
    }
  }
  if (isNew && setting_.demoRows) {
    for (const lists::Statement& s : DemoRowStatements(today_ ? today_() : "20260101")) {
      QSqlQuery insert(db);
      insert.prepare(Q(s.sql));
      for (const std::string& p : s.params) insert.addBindValue(Q(p));
      if (!insert.exec()) {
        error = ErrorText(insert.lastError());
        db.close();
        return false;
      }
    }
  }
  struct stat st {};
  if (::stat(setting_.file.c_str(), &st) != 0) {
    error = FileUnreadableText(setting_.file.string());
    db.close();
    return false;
  }
  fileDevice_ = st.st_dev;
  fileInode_ = st.st_ino;
  return true;
}

bool SqlConnection::EmbeddedFileGone() const {
  struct stat st {};
  if (::stat(setting_.file.c_str(), &st) != 0) return true;
  return st.st_dev != fileDevice_ || st.st_ino != fileInode_;
}

std::string SqlConnection::SqlFor(const std::string& sql) const {
  if (!textAsBytes_) return sql;
  std::string out;
  out.reserve(sql.size() + 64);
  bool inQuote = false;
  for (char c : sql) {
    if (c == '\'') inQuote = !inQuote;
    if (c == '?' && !inQuote) {
      out += "CONVERT(? USING utf8mb4)";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

lists::SqlResult SqlConnection::Query(const lists::Statement& statement) {
  return Run(statement, Kind::kRows);
}

lists::SqlResult SqlConnection::Execute(const lists::Statement& statement) {
  return Run(statement, Kind::kWrite);
}

lists::SqlResult SqlConnection::Save(const lists::Statement& write,
                                     const lists::Statement& written) {
  return Run(write, Kind::kWrite, &written);
}

lists::SqlResult SqlConnection::CommitLost(const std::string& lost,
                                           const lists::Statement* written) {
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::seconds(lists::QueryTimeoutSeconds(setting_));
  lists::SqlResult r;
  r.outcomeUnknown = true;
  r.error = std::string(kSaveOutcomeUnknownText) + "\n" + lost;
  if (!written || (session_.empty() && !sqliteFile_)) return r;
  if (endTold_ && endTold_()) return r;
  // The session of the read-back waits for nothing longer than what is left of its time.
  lists::ConnectionSetting setting = setting_;
  const int left = SecondsLeft(until);
  setting.queryTimeoutSeconds = left;
  setting.loginTimeoutSeconds =
      setting.loginTimeoutSeconds > 0 ? std::min(setting.loginTimeoutSeconds, left) : left;
  SqlConnection fresh(Text(name_) + "-read-back", setting, today_);
  fresh.odbcDbms_ = odbcDbms_;
  fresh.endTold_ = endTold_;
  fresh.readBackUntil_ = until;
  if (!fresh.Open()) return r;
  if (!session_.empty() && !EndSession(fresh, session_)) return r;
  const lists::SqlResult held = fresh.Query(*written);
  if (!held.ok || held.rows.empty() || held.rows[0].empty() || !held.rows[0][0]) return r;
  if (*held.rows[0][0] != "0") {
    lists::SqlResult saved;
    saved.ok = true;
    return saved;
  }
  r.outcomeUnknown = false;
  r.error = lost + "\n" + std::string(kReadBackNotWrittenText);
  return r;
}

bool SqlConnection::EndSession(SqlConnection& other, const std::string& session) {
  // Not a write: it runs in no transaction. Fails when the session has gone already.
  other.Run({"KILL CONNECTION " + session, {}}, Kind::kCommand);
  for (;;) {
    // Fails once the read-back's time is up.
    const lists::SqlResult r = other.Query(
        {"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " + session, {}});
    if (!r.ok || r.rows.empty() || r.rows[0].empty() || !r.rows[0][0]) return false;
    if (*r.rows[0][0] == "0") return true;
    std::this_thread::sleep_for(kSessionEndPoll);
  }
}

bool SqlConnection::ReadBackOver() const {
  return (readBackUntil_ && std::chrono::steady_clock::now() >= *readBackUntil_) ||
         (endTold_ && endTold_());
}

lists::SqlResult SqlConnection::Run(const lists::Statement& statement, Kind kind,
                                    const lists::Statement* written) {
  lists::SqlResult r;
  // A read-back's session begins nothing once it is over; the read-back then knows nothing.
  if (readBackUntil_ && ReadBackOver()) return r;
  if (broken_ || !IsOpen()) {
    std::string error;
    if (!Open(&error)) {
      r.error = error;
      broken_ = true;  // the next use tries again
      return r;
    }
    if (readBackUntil_ && ReadBackOver()) return r;
  }
  if (setting_.driver == lists::DbDriver::kSqlite && EmbeddedFileGone()) {
    r.error = FileGoneText(setting_.file.string());
    Close();
    broken_ = true;
    return r;
  }
  QSqlDatabase db = QSqlDatabase::database(name_, false);
  // A write runs in a transaction of its own: one whose answer never reaches this end (the
  // connection lost while the database still ran it) is undone by the database with the
  // connection, and not carried out behind the back of a window that reported it failed.
  const bool rows = kind == Kind::kRows;
  const bool transaction = kind == Kind::kWrite &&
                           db.driver()->hasFeature(QSqlDriver::Transactions) && db.transaction();
  auto fail = [&](const QSqlError& error) {
    // A statement on a connection that failed under it may carry no text of its own.
    r.error = ErrorText(error.text().trimmed().isEmpty() ? db.lastError() : error);
    if (transaction) db.rollback();
    broken_ = true;
    return r;
  };
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.prepare(Q(SqlFor(statement.sql)))) return fail(q.lastError());
  for (const std::string& p : statement.params) {
    if (textAsBytes_) {
      q.addBindValue(QByteArray(p.data(), static_cast<qsizetype>(p.size())));
    } else {
      q.addBindValue(Q(p));
    }
  }
  if (!q.exec()) return fail(q.lastError());
  if (transaction) {
    q.finish();
    if (!db.commit()) {
      // Asked to commit, the database may have done so whatever this end heard.
      const std::string lost = ErrorText(db.lastError());
      db.rollback();
      broken_ = true;
      return CommitLost(lost, written);
    }
  }
  if (rows) {
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) r.columns.push_back(Text(rec.fieldName(i)));
    while (q.next()) {
      std::vector<lists::SqlValue> row;
      row.reserve(static_cast<size_t>(rec.count()));
      for (int i = 0; i < rec.count(); ++i) {
        const QVariant v = q.value(i);
        if (v.isNull()) {
          row.emplace_back(std::nullopt);
        } else if (v.typeId() == QMetaType::QByteArray) {
          const QByteArray b = v.toByteArray();
          row.emplace_back(std::string(b.constData(), static_cast<size_t>(b.size())));
        } else {
          row.emplace_back(Text(v.toString()));
        }
      }
      r.rows.push_back(std::move(row));
    }
    if (q.lastError().isValid()) {
      r.rows.clear();
      r.error = ErrorText(q.lastError());
      broken_ = true;
      return r;
    }
  }
  r.ok = true;
  return r;
}

}  // namespace agentphone::db
