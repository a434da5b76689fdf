// The end of a statement's wait against the connection's thread taking the statement up. The
// window is told the moment the wait is over (the wait notice's false), which is where these
// tests let the thread go on: a save not begun when its time-out passes is dropped and never
// runs, however soon the thread is free; a save that the program's end stops waiting for is
// logged once, as not heard, whenever its answer comes; a save whose COMMIT's answer is lost
// after the program's end has been told is not read back.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

#include "agentphone/core/lists/call_back_list.h"
#include "agentphone/core/lists/connection_setting.h"
#include "agentphone/core/lists/list_messages.h"
#include "agentphone/core/lists/list_statements.h"
#include "agentphone/db/connection_thread.h"
#include "agentphone/db/db_texts.h"
#include "agentphone/db/list_tables.h"
#include "agentphone/db/sql_connection.h"
#include "tests/agentphone/db/database_support.h"
#include "tests/agentphone/db/tcp_relay.h"
#include "tests/agentphone/lists/list_fakes.h"
#include "tests/support/temp_dir.h"

namespace agentphone::db {
namespace {

using namespace std::chrono_literals;
using namespace lists;
using namespace lists::testing;

// A bound on waits for what must come; never reached when all is well.
constexpr auto kPatience = 60s;

bool Until(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Waits, running the caller's events, until everything queued on the connection before now has
// been taken up by its thread and answered: a query posted behind it has answered.
bool Drained(ConnectionThread& connection) {
  bool answered = false;
  if (!Until([&] {
        return connection.Post(CurrentDateQuery(), true, [&](const SqlResult&) { answered = true; });
      })) {
    return false;
  }
  return Until([&] { return answered; });
}

// The statement ahead is a write held by another session's write lock on the file; the SQLite
// ODBC driver is told to wait for a lock far longer than the save's time-out, so that the
// statement ahead still holds the thread when the save's wait ends. The lock goes when the
// save's window is told that the wait is over, and the thread is let run through its queue.
TEST(WaitEnd, ASaveNotBegunWhenItsWaitEndsIsDroppedAndNeverRuns) {
  vomtel::test::TempDir folder;
  const std::string file = folder / "lists.db";
  SqlConnection admin("wait-admin", ParseConnectionSetting("SQLITE=" + file, {}));
  SqlConnection holder("wait-holder", ParseConnectionSetting("SQLITE=" + file, {}));
  std::string error;
  ASSERT_TRUE(admin.Open(&error)) << error;
  ASSERT_TRUE(holder.Open(&error)) << error;
  ASSERT_TRUE(admin.Execute({"INSERT INTO Data_CallBack VALUES ('CB0001', '20260304', "
                             "'091510', '0212345678', '01098765432', '0', '', '1201')",
                             {}})
                  .ok);
  testing::RowLockHolder lock(QStringLiteral("wait-holder"),
                              QStringLiteral("UPDATE Data_CallBack SET CallBack_Data03 = '1202'"));
  ConnectionThread connection(
      "wait-save",
      ParseConnectionSetting("DRIVER=SQLite3;Database=" + file + ";Timeout=600000;QUERY_TIMEOUT=1",
                             {}));
  ASSERT_TRUE(connection.Query(CurrentDateQuery()).ok);

  ASSERT_NO_FATAL_FAILURE(lock.Hold());
  ASSERT_TRUE(connection.Post({"UPDATE Data_CallBack SET CallBack_Data03 = '1203'", {}}, false,
                              [](const SqlResult&) {}));
  bool drained = false;
  connection.SetWaitNotice([&](bool waiting) {
    if (waiting) return;
    lock.Release();
    drained = Drained(connection);
  });
  const SqlResult saved = connection.Execute(CallBackUpdate("통화중", "1", "CB0001"));
  connection.SetWaitNotice({});
  ASSERT_TRUE(drained);

  const SqlResult row = admin.Query(
      {"SELECT CallBack_Data01, CallBack_Data02, CallBack_Data03 FROM Data_CallBack", {}});
  ASSERT_TRUE(row.ok) << row.error;
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.error, NoAnswerText(1s));
  EXPECT_EQ(row.Text(0, "CallBack_Data03"), "1203") << "the statement ahead ran";
  EXPECT_EQ(row.Text(0, "CallBack_Data01"), "0") << "a save reported unanswered was written";
  EXPECT_EQ(row.Text(0, "CallBack_Data02"), "");
}

// The program ends while the save runs at the server (held by another session's row lock); the
// lock goes and the save is answered as the window is told that the wait is over. The log
// holds one line about the save, the one that says that its answer was not heard.
TEST(WaitEnd, ASaveAnsweredAsTheProgramEndsIsLoggedOnceAsNotHeard) {
  REQUIRE_MARIADB();
  const std::string port = std::to_string(testing::SharedMariaDb().port);
  ASSERT_NO_FATAL_FAILURE(testing::FreshDatabase("wait_end"));
  const std::string text = "MARIADB=127.0.0.1;PORT=" + port + ";DATABASE=wait_end;UID=root;PWD=";
  SqlConnection admin("end-admin", ParseConnectionSetting(text, {}));
  SqlConnection holder("end-holder", ParseConnectionSetting(text, {}));
  std::string error;
  ASSERT_TRUE(admin.Open(&error)) << error;
  ASSERT_TRUE(holder.Open(&error)) << error;
  ASSERT_NO_FATAL_FAILURE(testing::MakeListTables(admin));
  ASSERT_NO_FATAL_FAILURE(testing::AddCallBackRequest(admin, "0", ""));
  testing::RowLockHolder lock(
      QStringLiteral("end-holder"),
      QStringLiteral("UPDATE Data_CallBack SET CallBack_Data03 = '1202' WHERE CallBack_Code = "
                     "'CB0001'"));
  ConnectionThread connection("end-save", ParseConnectionSetting(text, {}));
  std::vector<std::string> connectionLog;
  connection.SetLog([&](std::string_view line) { connectionLog.emplace_back(line); });
  ASSERT_TRUE(connection.Query(CurrentDateQuery()).ok);

  FakeCallBackView view;
  FakePhone phone;
  FakeDialogs dialogs;
  ManualClock clock{{2026, 3, 4, 10, 0, 0}};
  CallBackList list(view, connection, phone, dialogs, clock);
  list.Form_Load();
  ASSERT_EQ(view.grid.MaxRows(), 1);
  list.spReal_Click(1, 1);
  view.SetOutcome(2);
  ASSERT_NO_FATAL_FAILURE(lock.Hold());

  // The save waits for the row at the server.
  auto saveAtServer = [&] {
    const SqlResult r = admin.Query(
        {"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE 'update "
         "Data_CallBack%'",
         {}});
    return r.ok && !r.rows.empty() && r.rows[0][0] && *r.rows[0][0] != "0";
  };
  bool drained = false;
  bool sawSave = false;
  connection.SetWaitNotice([&](bool waiting) {
    if (waiting) {
      sawSave = Until(saveAtServer);
      QTimer::singleShot(0, [] { QCoreApplication::exit(0); });  // as the program's end
      return;
    }
    lock.Release();
    drained = Drained(connection);
  });
  QTimer::singleShot(0, [&] { list.cmdCallBackSave_Click(); });
  QCoreApplication::exec();
  connection.SetWaitNotice({});
  ASSERT_TRUE(sawSave);
  ASSERT_TRUE(drained);
  Drained(connection);

  const std::string notHeard = std::string(kLogSaveUnheard) + "CB0001 : " +
                               std::string(kProgramEndedText);
  EXPECT_EQ(phone.log, std::vector<std::string>{notHeard});
  EXPECT_TRUE(connectionLog.empty()) << connectionLog.front();
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
}

// The list closes while its save is held at the database (another session's write lock on the
// file), which tells the agent that the answer goes to the log. The lock goes after the
// program's loop has had its last turn, and the save is answered before the end logs what it
// did not hear: that answer is logged then, once, and not lost with the connection.
TEST(WaitEnd, ASaveAnsweredAfterTheLoopsLastTurnIsLoggedAtTheEnd) {
  vomtel::test::TempDir folder;
  const std::string text = "SQLITE=" + (folder / "lists.db");
  SqlConnection admin("gap-admin", ParseConnectionSetting(text, {}));
  SqlConnection holder("gap-holder", ParseConnectionSetting(text, {}));
  std::string error;
  ASSERT_TRUE(admin.Open(&error)) << error;
  ASSERT_TRUE(holder.Open(&error)) << error;
  ASSERT_NO_FATAL_FAILURE(testing::AddCallBackRequest(admin, "0", ""));
  testing::RowLockHolder lock(
      QStringLiteral("gap-holder"),
      QStringLiteral("UPDATE Data_CallBack SET CallBack_Data03 = '1202' WHERE CallBack_Code = "
                     "'CB0001'"));
  auto connection = std::make_unique<ConnectionThread>(
      "gap-save", ParseConnectionSetting(text + ";QUERY_TIMEOUT=2", {}));
  std::vector<std::string> connectionLog;
  connection->SetLog([&](std::string_view line) { connectionLog.emplace_back(line); });

  FakeCallBackView view;
  FakePhone phone;
  FakeDialogs dialogs;
  ManualClock clock{{2026, 3, 4, 10, 0, 0}};
  CallBackList list(view, *connection, phone, dialogs, clock);
  list.Form_Load();
  ASSERT_EQ(view.grid.MaxRows(), 1);
  list.spReal_Click(1, 1);
  view.SetOutcome(2);
  ASSERT_NO_FATAL_FAILURE(lock.Hold());
  // The list's window closes as soon as it shows that it waits.
  connection->SetWaitNotice([&](bool waiting) {
    if (waiting) QTimer::singleShot(0, [&] { connection->EndWaits(); });
  });
  list.cmdCallBackSave_Click();
  connection->SetWaitNotice({});
  const std::string told = std::string(kLogSaveUnheard) + "CB0001 : " +
                           std::string(kClosedWhileRunningText);
  ASSERT_EQ(phone.log, std::vector<std::string>{told});

  // The loop runs no more: the lock goes, and the save has been answered once a statement
  // posted behind it has.
  lock.Release();
  ASSERT_TRUE(connection->Post(CurrentDateQuery(), true, {}));
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!connection->Post(CurrentDateQuery(), true, {})) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the save was not answered";
    std::this_thread::sleep_for(1ms);
  }
  connection->LogUnheardAtEnd();
  const std::string answered = std::string(kLateSaveAnswerLog) + std::string(kLateAnswerOk);
  EXPECT_EQ(connectionLog, std::vector<std::string>{answered});
  QCoreApplication::processEvents();
  connection.reset();
  EXPECT_EQ(connectionLog, std::vector<std::string>{answered});
  const SqlResult row = admin.Query(
      {"SELECT CallBack_Data01, CallBack_Data02 FROM Data_CallBack WHERE CallBack_Code = ?",
       {"CB0001"}});
  ASSERT_TRUE(row.ok) << row.error;
  EXPECT_EQ(row.Text(0, "CallBack_Data01"), "1");
  EXPECT_EQ(row.Text(0, "CallBack_Data02"), "통화중");
  std::cout << "[ measured ] a save answered at the end; the log says:\n  " << told
            << "\n  [CallBack DB] " << (connectionLog.empty() ? "(nothing)" : connectionLog[0])
            << "\n";
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
}

// How the program's end reaches a save whose COMMIT's answer is lost.
enum class EndOf {
  kTheExit,        // the application's exit ends the save's wait
  kTheLog,         // the save's window was closed; the end logs the save as not heard
  kTheConnection,  // the save's window was closed; the connection ends
};

struct EndCase {
  const char* name;
  EndOf end;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class LostCommitAtEnd : public ::testing::TestWithParam<EndCase> {};

// The save's COMMIT is passed on and its answer dropped (the database holds the save); the end
// is told while the connection waits for that answer. Once the answer is given up, nothing more
// of the save reaches the database: the lost session is not ended nor the row read back.
TEST_P(LostCommitAtEnd, NothingOfTheSaveRunsAgainstTheDatabaseOnceTheEndIsTold) {
  const EndCase c = GetParam();
  REQUIRE_MARIADB();
  const int port = testing::SharedMariaDb().port;
  ASSERT_NO_FATAL_FAILURE(testing::FreshDatabase("lost_at_end"));
  SqlConnection admin("lost-end-admin",
                      ParseConnectionSetting("MARIADB=127.0.0.1;PORT=" + std::to_string(port) +
                                                 ";DATABASE=lost_at_end;UID=root;PWD=",
                                             {}));
  std::string error;
  ASSERT_TRUE(admin.Open(&error)) << error;
  ASSERT_NO_FATAL_FAILURE(testing::MakeListTables(admin));
  ASSERT_NO_FATAL_FAILURE(testing::AddCallBackRequest(admin, "1", "부재중"));

  testing::TcpRelay relay(port, testing::TcpRelay::AtCommit::kPassOnAndDropTheAnswer);
  ASSERT_GT(relay.Port(), 0);
  auto connection = std::make_unique<ConnectionThread>(
      std::string("lost-end-") + c.name,
      ParseConnectionSetting("MARIADB=127.0.0.1;PORT=" + std::to_string(relay.Port()) +
                                 ";DATABASE=lost_at_end;UID=root;PWD=;QUERY_TIMEOUT=2",
                             {}));
  ASSERT_TRUE(connection->Query(CurrentDateQuery()).ok);

  bool committed = false;
  connection->SetWaitNotice([&](bool waiting) {
    if (!waiting) return;
    committed = Until([&] { return relay.CommitSeen(); });
    QTimer::singleShot(0, [&] {
      if (c.end == EndOf::kTheExit) {
        QCoreApplication::exit(0);
      } else {
        connection->EndWaits();
      }
    });
  });
  SqlResult saved;
  if (c.end == EndOf::kTheExit) {
    QTimer::singleShot(0, [&] {
      saved = connection->Save(CallBackUpdate("성공", "2", "CB0001"),
                               CallBackUpdated("성공", "2", "CB0001"));
    });
    QCoreApplication::exec();
  } else {
    saved = connection->Save(CallBackUpdate("성공", "2", "CB0001"),
                             CallBackUpdated("성공", "2", "CB0001"));
  }
  connection->SetWaitNotice({});
  ASSERT_TRUE(committed);
  ASSERT_TRUE(saved.abandoned) << saved.error;

  // The end, then the connection's thread is let run until it has given the save up.
  switch (c.end) {
    case EndOf::kTheExit:
      ASSERT_TRUE(Drained(*connection));
      break;
    case EndOf::kTheLog:
      connection->LogUnheardAtEnd();
      ASSERT_TRUE(Drained(*connection));
      break;
    case EndOf::kTheConnection: {
      const int leftBefore = ConnectionThread::LeftRunning();
      connection.reset();
      ASSERT_TRUE(Until([&] { return ConnectionThread::LeftRunning() <= leftBefore; }));
      break;
    }
  }

  for (const std::string& statement : relay.StatementsAfterCommit()) {
    EXPECT_EQ(statement.find("KILL"), std::string::npos) << statement;
    EXPECT_EQ(statement.find("Data_CallBack"), std::string::npos) << statement;
  }
  const SqlResult row = admin.Query(
      {"SELECT CallBack_Data01, CallBack_Data02 FROM Data_CallBack WHERE CallBack_Code = ?",
       {"CB0001"}});
  ASSERT_TRUE(row.ok) << row.error;
  EXPECT_EQ(row.Text(0, "CallBack_Data01"), "2") << "the relay passed the COMMIT on";
}

INSTANTIATE_TEST_SUITE_P(
    Relayed, LostCommitAtEnd,
    ::testing::Values(EndCase{"TheExitEndsTheWait", EndOf::kTheExit},
                      EndCase{"TheEndLogsASaveNotHeard", EndOf::kTheLog},
                      EndCase{"TheConnectionEnds", EndOf::kTheConnection}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace agentphone::db
