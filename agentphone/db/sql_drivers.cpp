/*
 * Makes the first uses of Qt SQL's driver table and of the ODBC driver manager's settings on the
 * calling thread, and hands out the one mutex held while drivers are made.
 */
#include "agentphone/db/sql_drivers.h"

#include <sql.h>
#include <sqlext.h>

#include <QSqlDatabase>
#include <QStringList>

namespace agentphone::db {

void MakeSqlDriverTable() { QSqlDatabase::drivers(); }

void ReadOdbcSettings() {
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return;
  // ODBC needs an environment's version set before its other calls, or they fail.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  // The drivers' file, then the data sources' (the user's and the system's).
  SQLCHAR name[256];
  SQLCHAR about[256];
  SQLSMALLINT nameLength = 0;
  SQLSMALLINT aboutLength = 0;
  // Each fetch is made only so the manager reads its files; what it returns is not used.
  SQLDrivers(env, SQL_FETCH_FIRST, name, sizeof name, &nameLength, about, sizeof about,
             &aboutLength);
  SQLDataSources(env, SQL_FETCH_FIRST, name, sizeof name, &nameLength, about, sizeof about,
                 &aboutLength);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
}

std::mutex& DriverMaking() {
  // A function-local static is made once, thread-safely, at the first call.
  static std::mutex m;
  return m;
}

}  // namespace agentphone::db
