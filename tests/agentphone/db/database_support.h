// The database tests' sessions of their own at a database: a fresh MariaDB database. Apart
// from mariadb_fixture.h, which builds without the program's database adapter.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "agentphone/core/lists/connection_setting.h"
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

}  // namespace agentphone::db::testing
