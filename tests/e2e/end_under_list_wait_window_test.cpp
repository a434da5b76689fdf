// The desktop session ends (SIGTERM) while the call-back list waits for its database: a saved
// outcome held by another session's lock on the row or by a server frozen with SIGSTOP, or a
// search held by the frozen server; or the agent closes the waiting list and then the softphone
// (예). The program's end does not wait for the database: no box comes up, the agent is logged
// out and the desk is gone at once; a save whose answer the end did not hear says so in the
// log, and the row is whole (written or as it was), never half.
#include <signal.h>

#include <QApplication>
#include <QAbstractButton>
#include <QDate>
#include <QElapsedTimer>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>

#include "agentphone/app/session_end.h"
#include "agentphone/core/lists/connection_setting.h"
#include "agentphone/core/lists/list_messages.h"
#include "agentphone/db/connection_thread.h"
#include "agentphone/db/db_texts.h"
#include "agentphone/db/list_tables.h"
#include "agentphone/db/sql_connection.h"
#include "support/sanitizer_slowdown.h"
#include "tests/agentphone/db/database_support.h"
#include "tests/e2e/desk_fixture.h"
#include "tests/e2e/stalled_database.h"
#include "tests/e2e/window_fixture.h"

namespace desk::test {
namespace {

using agentphone::db::SqlConnection;

constexpr int kSlowdown = testing_support::kSanitizerSlowdown;
// From the signal to the desk's end.
constexpr qint64 kEndWithinMs = 1500 * kSlowdown;

enum class Holds { kRowLock, kFrozenServer };
enum class Ends { kSignal, kListThenWindowClosed };

struct EndCase {
  const char* name;
  bool save;  // the agent saves an outcome; otherwise the list's search waits
  Holds holds;
  Ends ends;
};

class EndUnderListWait : public WindowTest, public ::testing::WithParamInterface<EndCase> {
 protected:
  ~EndUnderListWait() override {
    database_.Resume();
    lock_.Release();
    // The threads left with the statements end as the server answers again, before the next
    // test makes connections of the same names, and before the test's process ends (a thread
    // still ending then would leave its thread data behind).
    ExpectConnectionThreadsEnded();
    holder_.reset();
    admin_.reset();
  }

  // The call-back table with one request of today.
  void MakeTable(const std::string& db) {
    using agentphone::lists::ParseConnectionSetting;
    admin_ = std::make_unique<SqlConnection>("end-admin", ParseConnectionSetting(db, {}));
    holder_ = std::make_unique<SqlConnection>("end-holder", ParseConnectionSetting(db, {}));
    std::string error;
    ASSERT_TRUE(admin_->Open(&error)) << error;
    ASSERT_TRUE(holder_->Open(&error)) << error;
    for (const std::string& s :
         agentphone::db::ListTableStatements(agentphone::db::Dialect::kMySql)) {
      ASSERT_TRUE(admin_->Execute({s, {}}).ok) << s;
    }
    ASSERT_TRUE(admin_->Execute({"DELETE FROM Data_CallBack", {}}).ok);
    const std::string today =
        QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
    ASSERT_TRUE(admin_->Execute({"INSERT INTO Data_CallBack VALUES ('CB0100', ?, '091510', "
                                 "'0212345678', '01098765432', '0', '', '1201')",
                                 {today}})
                    .ok);
  }

  // The request's attempts and outcome as the database holds them.
  std::pair<std::string, std::string> Stored() {
    const agentphone::lists::SqlResult r = admin_->Query(
        {"SELECT CallBack_Data01, CallBack_Data02 FROM Data_CallBack WHERE CallBack_Code = ?",
         {"CB0100"}});
    EXPECT_TRUE(r.ok) << r.error;
    return {r.Text(0, "CallBack_Data01"), r.Text(0, "CallBack_Data02")};
  }

  StalledDatabase database_;
  std::unique_ptr<SqlConnection> admin_, holder_;
  // Another session: a transaction that has written the request's row and is left open.
  agentphone::db::testing::RowLockHolder lock_{
      QStringLiteral("end-holder"), QStringLiteral("UPDATE Data_CallBack SET CallBack_Data03 = "
                                                   "'1201' WHERE CallBack_Code = 'CB0100'")};
};

TEST_P(EndUnderListWait, TheProgramsEndDoesNotWaitForTheDatabase) {
  DESK_REQUIRE_MARIADB(database_);
  const EndCase c = GetParam();
  // The desk's own time-out: only the end can end the wait within the measure.
  const std::string db =
      database_.ConnectionText(agentphone::lists::kDefaultLoginTimeoutSeconds,
                               agentphone::lists::kDefaultQueryTimeoutSeconds);
  ASSERT_NO_FATAL_FAILURE(MakeTable(db));
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn(kNotReady, [&](DeskConfig& config) {
    config.database = true;
    config.callbackDb = db;
    config.statsDb = db;
  }));
  ASSERT_TRUE(Until([&] { return Enabled("cmdCallBack"); })) << Report();
  ASSERT_TRUE(Until([&] { return database_.Connections() >= 4; })) << Report();
  if (c.save && c.holds == Holds::kRowLock) {
    ASSERT_NO_FATAL_FAILURE(lock_.Hold());
  }
  if (!c.save) {
    ASSERT_TRUE(database_.Freeze());
  }
  const std::size_t logouts = server_->CountAgentStates(kLogout);

  // As the program runs: the session's end caught, the desk's loop run until it ends.
  agentphone::app::SessionEnd session(
      [this] { return window_ && window_->isVisible(); },
      [this](std::string_view cause) { program_->EndSession(cause); });
  bool saved = false;
  if (c.save) {
    WhenShown("frmCallBack", [&](QWidget* list) {
      list->findChild<QTableWidget*>()->setCurrentCell(0, 0);
      list->findChild<QAbstractButton*>(QStringLiteral("SSOption1_2"))->click();  // busy
      if (c.holds == Holds::kFrozenServer) {
        ASSERT_TRUE(database_.Freeze());
      }
      // The save runs in the list's own loop.
      QTimer::singleShot(0, list, [list, &saved] {
        saved = true;
        list->findChild<QAbstractButton*>(QStringLiteral("cmdCallBackSave"))->click();
      });
    });
  }
  // The end once the list shows that it waits (for the save, once it was pressed).
  QElapsedTimer sinceEnd;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* list = QApplication::activeModalWidget();
    auto* note = list ? list->findChild<QLabel*>(QStringLiteral("lblWait")) : nullptr;
    if (!list || list->objectName() != QStringLiteral("frmCallBack") || list->isEnabled() ||
        !note || !note->isVisible() || c.save != saved) {
      return;
    }
    watch.stop();
    sinceEnd.start();
    if (c.ends == Ends::kSignal) {
      ::kill(::getpid(), SIGTERM);
      return;
    }
    // The window manager closes the list, which leaves the main window free to close.
    list->close();
    window_->close();
    QCoreApplication::exit(0);  // as the program's loop on its last window's close
  });
  watch.start(10);
  QTimer::singleShot(0, [this] { Press("cmdCallBack"); });
  EXPECT_EQ(session.Run(), 0);
  watch.stop();
  ASSERT_TRUE(sinceEnd.isValid()) << "the list did not wait\n" << Report();
  window_ = nullptr;
  program_.reset();
  const qint64 took = sinceEnd.elapsed();
  const bool signalled = c.ends == Ends::kSignal;
  std::cout << "[ measured ] " << c.name << ": from " << (signalled ? "SIGTERM" : "예")
            << " to the desk's end " << took << " ms\n";
  EXPECT_LE(took, kEndWithinMs);
  EXPECT_EQ(session.Cause(), signalled ? "SIGTERM" : "");
  EXPECT_TRUE(boxes_.informed.empty()) << Report();
  EXPECT_EQ(boxes_.asked, signalled ? std::vector<std::string>{}
                                    : std::vector<std::string>{"소프트폰 을 종료하시겠습니까?"});
  EXPECT_TRUE(server_->WaitForAgentState(kLogout, kWindowWait, logouts + 1)) << Report();
  if (!c.save) return;

  // The log says that the save's answer was not heard: the end's wait says so itself; a list
  // closed before says that the answer goes to the log, and the end then says that none came.
  const std::string unheard = std::string(agentphone::lists::kLogSaveUnheard) + "CB0100 : ";
  if (signalled) {
    EXPECT_EQ(desk_->Log().Count(unheard + std::string(agentphone::db::kProgramEndedText)), 1u)
        << Report();
  } else {
    EXPECT_EQ(desk_->Log().Count(unheard + std::string(agentphone::db::kClosedWhileRunningText)),
              1u)
        << Report();
    EXPECT_EQ(desk_->Log().Count("[CallBack DB] " +
                                 std::string(agentphone::db::kLateSaveAnswerLog) +
                                 std::string(agentphone::db::kProgramEndedText)),
              1u)
        << Report();
  }
  // The lock goes, the server answers again: the save that was left at the server has ended as
  // a whole (it runs in a transaction of its own). Here the thread left with it lives on and
  // commits it; in the program the connection goes with the process and the database undoes it.
  database_.Resume();
  lock_.Release();
  ASSERT_TRUE(Until([] { return agentphone::db::ConnectionThread::LeftRunning() == 0; }));
  const auto [attempts, outcome] = Stored();
  std::cout << "[ measured ] " << c.name << ": the row after the lock went: attempts "
            << attempts << ", outcome '" << outcome << "'\n";
  EXPECT_TRUE((attempts == "1" && outcome == "통화중") || (attempts == "0" && outcome.empty()))
      << attempts << " " << outcome;
}

INSTANTIATE_TEST_SUITE_P(EndsUnder, EndUnderListWait,
                         ::testing::Values(EndCase{"ASaveHeldByARowLock", true, Holds::kRowLock,
                                                   Ends::kSignal},
                                           EndCase{"ASaveHeldByAFrozenServer", true,
                                                   Holds::kFrozenServer, Ends::kSignal},
                                           EndCase{"ASearchHeldByAFrozenServer", false,
                                                   Holds::kFrozenServer, Ends::kSignal},
                                           EndCase{"ASaveHeldByARowLockThenClosed", true,
                                                   Holds::kRowLock,
                                                   Ends::kListThenWindowClosed}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace desk::test
