#include "agentphone/db/sql_drivers.h"

#include <QSqlDatabase>
#include <QStringList>

namespace agentphone::db {

void MakeSqlDriverTable() { QSqlDatabase::drivers(); }

std::mutex& DriverMaking() {
  static std::mutex m;
  return m;
}

}  // namespace agentphone::db
