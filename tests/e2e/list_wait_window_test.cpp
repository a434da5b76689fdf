// The call-back list opened while its database hangs (the server frozen with SIGSTOP): the list
// shows that it waits, calls still show on the main window meanwhile, and the search gives up
// with the list's message after the query time-out. A list closed while it waits ends its wait
// at once and leaves no message behind.
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>

#include "agentphone/core/lists/connection_setting.h"
#include "agentphone/core/lists/list_messages.h"
#include "agentphone/db/list_tables.h"
#include "agentphone/db/sql_connection.h"
#include "support/sanitizer_slowdown.h"
#include "tests/e2e/desk_fixture.h"
#include "tests/e2e/harness/desk_events.h"
#include "tests/e2e/stalled_database.h"
#include "tests/e2e/window_fixture.h"

namespace desk::test {
namespace {

constexpr int kQuerySeconds = 2;
constexpr int kSlowdown = testing_support::kSanitizerSlowdown;
// The event control fetches every 800 ms: a call shows within that and its handling.
constexpr qint64 kShownWithinMs = 800 + 1000 * kSlowdown;

TEST_F(WindowTest, TheCallBackListWaitsForAHungDatabaseWhileCallsStillShow) {
  StalledDatabase database;
  DESK_REQUIRE_MARIADB(database);
  const std::string db = database.ConnectionText(kQuerySeconds, kQuerySeconds);
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn(kNotReady, [&](DeskConfig& config) {
    config.database = true;
    config.callbackDb = db;
    config.statsDb = db;
  }));
  ASSERT_TRUE(Until([&] { return Enabled("cmdCallBack"); })) << Report();
  ASSERT_TRUE(Until([&] { return database.Connections() >= 2; })) << Report();
  ASSERT_TRUE(database.Freeze());

  // While the list waits, a call is offered; the time until the window shows it.
  const std::string uei = MakeUei(12, "8001011234567");
  bool sawWaiting = false;
  std::uint32_t call = 0;
  QElapsedTimer sincePush;
  qint64 shownAfter = -1;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* list = QApplication::activeModalWidget();
    if (!list || list->objectName() != QStringLiteral("frmCallBack")) return;
    auto* note = list->findChild<QLabel*>(QStringLiteral("lblWait"));
    if (!sawWaiting && !list->isEnabled() && note && note->isVisible()) {
      sawWaiting = true;
      call = server_->PushDelivered("0312345678", uei, 1105);
      sincePush.start();
    }
    if (call != 0 && shownAfter < 0 &&
        desk_->Log().Count("[EVENT orbaEK_Delivered]" + uei + "-" + std::to_string(call)) > 0) {
      shownAfter = sincePush.elapsed();
    }
  });
  watch.start(10);

  bool noteHidden = false;
  WhenShown("frmCallBack", [&](QWidget* list) {
    auto* note = list->findChild<QLabel*>(QStringLiteral("lblWait"));
    noteHidden = note && !note->isVisible();
    list->close();
  });
  QElapsedTimer opened;
  opened.start();
  ASSERT_NO_FATAL_FAILURE(Press("cmdCallBack"));
  const qint64 listTook = opened.elapsed();
  watch.stop();
  database.Resume();

  EXPECT_TRUE(sawWaiting) << "the list did not show that it waits";
  ASSERT_NE(call, 0u);
  EXPECT_GE(shownAfter, 0) << "the call was not shown while the list waited\n" << Report();
  EXPECT_LE(shownAfter, kShownWithinMs);
  EXPECT_EQ(boxes_.informed,
            (std::vector<std::string>{std::string(agentphone::lists::kMsgDbLost)}));
  EXPECT_LT(listTook, (kQuerySeconds + 3 * kSlowdown) * 1000);
  EXPECT_TRUE(noteHidden);
  // Why it gave up is logged: the list's own wait, or the driver's time-out when that ends the
  // statement first (both are the query time-out).
  EXPECT_TRUE(Until([&] {
    return desk_->Log().Count("DB가 2초 안에 응답하지 않았습니다.") > 0 ||
           desk_->Log().Count("Lost connection to server during query") > 0;
  })) << Report();
  std::cout << "[ measured ] the list gave up after " << listTook
            << " ms; the call offered meanwhile was shown after " << shownAfter << " ms\n";
}

TEST_F(WindowTest, ACallBackListClosedWhileItWaitsLeavesNoMessageAndOpensOnceTheDatabaseAnswers) {
  StalledDatabase database;
  DESK_REQUIRE_MARIADB(database);
  // The desk's own time-out: the close, not the time-out, ends the wait.
  const int querySeconds = agentphone::lists::kDefaultQueryTimeoutSeconds;
  const std::string db = database.ConnectionText(kQuerySeconds, querySeconds);
  {
    // The call-back table with one request of today.
    agentphone::db::SqlConnection admin("admin", agentphone::lists::ParseConnectionSetting(db, {}));
    std::string error;
    ASSERT_TRUE(admin.Open(&error)) << error;
    for (const std::string& s : agentphone::db::ListTableStatements(agentphone::db::Dialect::kMySql)) {
      ASSERT_TRUE(admin.Execute({s, {}}).ok) << s;
    }
    ASSERT_TRUE(admin.Execute({"DELETE FROM Data_CallBack", {}}).ok);
    const std::string today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
    ASSERT_TRUE(admin.Execute({"INSERT INTO Data_CallBack VALUES ('CB0100', ?, '091510', "
                               "'0212345678', '01098765432', '0', '', '1201')",
                               {today}})
                    .ok);
  }
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn(kNotReady, [&](DeskConfig& config) {
    config.database = true;
    config.callbackDb = db;
    config.statsDb = db;
  }));
  ASSERT_TRUE(Until([&] { return Enabled("cmdCallBack"); })) << Report();
  ASSERT_TRUE(Until([&] { return database.Connections() >= 2; })) << Report();
  ASSERT_TRUE(database.Freeze());

  // The list is closed as the window manager closes it, once it shows that it waits; a list
  // shown again is closed again.
  int closes = 0;
  QElapsedTimer sinceClose;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* list = QApplication::activeModalWidget();
    if (!list || list->objectName() != QStringLiteral("frmCallBack") || !list->isVisible()) return;
    auto* note = list->findChild<QLabel*>(QStringLiteral("lblWait"));
    if (closes == 0 && !(note && note->isVisible())) return;
    ++closes;
    sinceClose.start();
    list->close();
  });
  watch.start(10);
  ASSERT_NO_FATAL_FAILURE(Press("cmdCallBack"));
  const qint64 endedAfter = sinceClose.isValid() ? sinceClose.elapsed() : -1;
  watch.stop();
  EXPECT_EQ(closes, 1) << "the list came back after it was closed";
  EXPECT_TRUE(boxes_.informed.empty()) << Report();

  // The database answers again: the answer that nobody waits for goes to the log, and the list
  // opens and finds the request.
  database.Resume();
  EXPECT_TRUE(Until([&] { return desk_->Log().Count("기다림이 끝난 조회의 응답") > 0; }))
      << Report();
  int rows = -1;
  WhenShown("frmCallBack", [&](QWidget* list) {
    auto* table = list->findChild<QTableWidget*>(QStringLiteral("spReal"));
    rows = table ? table->rowCount() : -1;
    list->close();
  });
  ASSERT_NO_FATAL_FAILURE(Press("cmdCallBack"));
  EXPECT_TRUE(AllAnswered());
  EXPECT_EQ(rows, 1) << Report();
  EXPECT_TRUE(boxes_.informed.empty()) << Report();
  std::cout << "[ measured ] the list closed while it waited; its wait ended " << endedAfter
            << " ms after the close\n";
}

}  // namespace
}  // namespace desk::test
