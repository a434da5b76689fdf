// A call-back outcome saved while another session holds the request's row (a MariaDB server)
// or the file's write lock (SQLite): what the list tells the agent and what the database holds
// once the lock has gone agree, whether the lock goes while the save waits or only after the
// save has answered. Every driver of the program is run: the embedded file, the native MariaDB
// driver, and ODBC to both. A list closed while its save waits shows nothing, and the save's
// outcome reaches the log when it comes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>

#include "agentphone/core/lists/call_back_list.h"
#include "agentphone/core/lists/connection_setting.h"
#include "agentphone/core/lists/list_messages.h"
#include "agentphone/core/lists/list_statements.h"
#include "agentphone/db/connection_thread.h"
#include "agentphone/db/list_tables.h"
#include "agentphone/db/sql_connection.h"
#include "tests/agentphone/db/database_support.h"
#include "tests/agentphone/lists/list_fakes.h"

namespace agentphone::db {
namespace {

using namespace lists;
using namespace lists::testing;

// Short, so that a save that the lock outlasts answers soon; the lock is held past it by
// holding it until the save has answered, never by a timed wait.
constexpr int kQuerySeconds = 2;

enum class Backend { kEmbedded, kSqliteOdbc, kMariaDbNative, kMariaDbOdbc };
enum class LockGoes { kWhileTheSaveWaits, kAfterTheSaveAnswered, kAfterTheListClosed };

struct Case {
  Backend backend;
  LockGoes goes;
};

std::string Name(const ::testing::TestParamInfo<Case>& info) {
  const char* backends[] = {"Embedded", "SqliteOdbc", "MariaDbNative", "MariaDbOdbc"};
  const char* goes[] = {"_LockGoesWhileTheSaveWaits", "_LockGoesAfterTheSaveAnswered",
                        "_LockGoesAfterTheListClosed"};
  return std::string(backends[static_cast<int>(info.param.backend)]) +
         goes[static_cast<int>(info.param.goes)];
}

bool IsMariaDb(Backend b) { return b == Backend::kMariaDbNative || b == Backend::kMariaDbOdbc; }

class LockedRowSave : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/agentphone-lock-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    folder_ = templ;
    const Backend b = GetParam().backend;
    std::string adminText, saveText;
    if (IsMariaDb(b)) {
      REQUIRE_MARIADB();
      const std::string port = std::to_string(testing::SharedMariaDb().port);
      ASSERT_NO_FATAL_FAILURE(testing::FreshDatabase("locked_save"));
      adminText = "MARIADB=127.0.0.1;PORT=" + port + ";DATABASE=locked_save;UID=root;PWD=";
      saveText = b == Backend::kMariaDbNative
                     ? adminText
                     : "DRIVER={MariaDB Unicode};SERVER=127.0.0.1;PORT=" + port +
                           ";DATABASE=locked_save;UID=root;PWD=;CHARSET=utf8mb4";
    } else {
      const std::string file = (folder_ / "lists.db").string();
      adminText = "SQLITE=" + file;
      saveText = b == Backend::kEmbedded ? adminText : "DRIVER=SQLite3;Database=" + file;
    }
    saveText += ";QUERY_TIMEOUT=" + std::to_string(kQuerySeconds);
    admin_ = std::make_unique<SqlConnection>("admin", ParseConnectionSetting(adminText, {}));
    holder_ = std::make_unique<SqlConnection>("holder", ParseConnectionSetting(adminText, {}));
    std::string error;
    ASSERT_TRUE(admin_->Open(&error)) << error;
    if (IsMariaDb(b)) {
      ASSERT_NO_FATAL_FAILURE(testing::MakeListTables(*admin_));
    }
    ASSERT_NO_FATAL_FAILURE(testing::AddCallBackRequest(*admin_, "0", ""));
    ASSERT_TRUE(holder_->Open(&error)) << error;
    save_ = std::make_unique<ConnectionThread>("save", ParseConnectionSetting(saveText, {}));
  }

  void TearDown() override {
    lock_.Release();
    list_.reset();
    save_.reset();
    holder_.reset();
    admin_.reset();
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }

  // The request's attempts and outcome as the database holds them.
  std::pair<std::string, std::string> Stored() {
    const SqlResult r = admin_->Query(
        {"SELECT CallBack_Data01, CallBack_Data02 FROM Data_CallBack WHERE CallBack_Code = ?",
         {"CB0001"}});
    EXPECT_TRUE(r.ok) << r.error;
    return {r.Text(0, "CallBack_Data01"), r.Text(0, "CallBack_Data02")};
  }

  std::filesystem::path folder_;
  std::unique_ptr<SqlConnection> admin_, holder_;
  std::unique_ptr<ConnectionThread> save_;
  std::unique_ptr<CallBackList> list_;
  FakeCallBackView view_;
  FakePhone phone_;
  FakeDialogs dialogs_;
  ManualClock clock_{{2026, 3, 4, 10, 0, 0}};
  // The other session: a transaction that has written the request's row and is left open.
  testing::RowLockHolder lock_{QStringLiteral("holder"),
                               QStringLiteral("UPDATE Data_CallBack SET CallBack_Data03 = '1201' "
                                              "WHERE CallBack_Code = 'CB0001'")};
};

TEST_P(LockedRowSave, WhatTheAgentIsToldIsWhatTheDatabaseHoldsOnceTheLockHasGone) {
  list_ = std::make_unique<CallBackList>(view_, *save_, phone_, dialogs_, clock_);
  list_->Form_Load();
  ASSERT_EQ(view_.grid.MaxRows(), 1) << (dialogs_.messages.empty() ? "" : dialogs_.messages[0]);
  list_->spReal_Click(1, 1);
  view_.SetOutcome(2);  // busy
  ASSERT_EQ(view_.Box(CallBackBox::txtCallBackCode), "CB0001");

  std::vector<std::string> late;
  save_->SetLog([&late](std::string_view text) { late.emplace_back(text); });
  ASSERT_NO_FATAL_FAILURE(lock_.Hold());
  const LockGoes goes = GetParam().goes;
  if (goes == LockGoes::kWhileTheSaveWaits) {
    save_->SetWaitNotice([this](bool waiting) {
      if (waiting) lock_.Release();
    });
  } else if (goes == LockGoes::kAfterTheListClosed) {
    // The list closes while the save waits, as its window's close does.
    save_->SetWaitNotice([this](bool waiting) {
      if (waiting) QTimer::singleShot(0, [this] { save_->EndWaits(); });
    });
  }
  list_->cmdCallBackSave_Click();
  save_->SetWaitNotice({});
  const std::vector<std::string> told = dialogs_.messages;
  lock_.Release();
  // Whatever the save left running at the server has ended before this answers: the connection
  // runs one statement at a time.
  const SqlResult after = save_->Query(CurrentDateQuery());
  EXPECT_TRUE(after.ok) << after.error;
  if (goes == LockGoes::kAfterTheListClosed) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (late.empty() && std::chrono::steady_clock::now() < deadline) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(told.empty()) << told[0];
    ASSERT_EQ(late.size(), 1u);
    ASSERT_FALSE(phone_.log.empty());
    EXPECT_EQ(phone_.log.back().rfind(std::string(kLogSaveUnheard) + "CB0001 : ", 0), 0u)
        << phone_.log.back();
    const auto [attempts, outcome] = Stored();
    std::cout << "[ measured ] the list closed while the save waited; the log said: " << late[0]
              << "; the row after the lock went: attempts " << attempts << ", outcome '"
              << outcome << "'\n";
    // The lock went before the database gave up on it: the save was written, and the log says so.
    EXPECT_NE(late[0].find("성공"), std::string::npos) << late[0];
    EXPECT_EQ(attempts, "1");
    EXPECT_EQ(outcome, "통화중");
    return;
  }

  const auto [attempts, outcome] = Stored();
  const bool written = attempts == "1" && outcome == "통화중";
  const bool unchanged = attempts == "0" && outcome.empty();
  std::cout << "[ measured ] the window said: "
            << (told.empty() ? std::string("(nothing; the list was reloaded)") : told[0])
            << "; the row after the lock went: attempts " << attempts << ", outcome '"
            << outcome << "'\n";
  EXPECT_TRUE(written || unchanged) << attempts << " " << outcome;
  EXPECT_EQ(written, told.empty()) << "told: " << (told.empty() ? "" : told[0]);
  if (GetParam().goes == LockGoes::kWhileTheSaveWaits) {
    EXPECT_TRUE(written);
    EXPECT_EQ(view_.grid.Text(1, 6), "통화중");  // the list reloaded with the outcome
  } else {
    EXPECT_TRUE(unchanged);
    ASSERT_EQ(told.size(), 1u);
    // The agent may save again: the entries stay as they were.
    EXPECT_EQ(view_.Box(CallBackBox::txtCallBackCode), "CB0001");
    EXPECT_EQ(view_.Outcome(), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, LockedRowSave,
    ::testing::Values(Case{Backend::kEmbedded, LockGoes::kWhileTheSaveWaits},
                      Case{Backend::kEmbedded, LockGoes::kAfterTheSaveAnswered},
                      Case{Backend::kSqliteOdbc, LockGoes::kWhileTheSaveWaits},
                      Case{Backend::kSqliteOdbc, LockGoes::kAfterTheSaveAnswered},
                      Case{Backend::kMariaDbNative, LockGoes::kWhileTheSaveWaits},
                      Case{Backend::kMariaDbNative, LockGoes::kAfterTheSaveAnswered},
                      Case{Backend::kMariaDbOdbc, LockGoes::kWhileTheSaveWaits},
                      Case{Backend::kMariaDbOdbc, LockGoes::kAfterTheSaveAnswered},
                      Case{Backend::kEmbedded, LockGoes::kAfterTheListClosed},
                      Case{Backend::kMariaDbNative, LockGoes::kAfterTheListClosed}),
    Name);

}  // namespace
}  // namespace agentphone::db
