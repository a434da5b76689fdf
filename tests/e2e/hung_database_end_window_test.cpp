// The agent closes the softphone (예) while its database hangs (the server frozen with SIGSTOP,
// the driver's own time-out far off), with the minute checks asked or with a list waiting: the
// window goes at once, the agent is logged out, and the desk ends without waiting for the
// database, its lock with it, so that a start right after logs in.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include "support/sanitizer_slowdown.h"
#include "tests/e2e/desk_fixture.h"
#include "tests/e2e/stalled_database.h"
#include "tests/e2e/window_fixture.h"

namespace desk::test {
namespace {

constexpr int kSlowdown = testing_support::kSanitizerSlowdown;
// From 예 to the desk's end.
constexpr qint64 kEndWithinMs = 1500 * kSlowdown;
constexpr int kDriverSeconds = 10;  // the program's default time-outs

struct EndCase {
  const char* name;
  bool listWaits;  // the call-back list's search waits; otherwise the minute checks hang
};

class HungDatabaseEnd : public WindowTest, public ::testing::WithParamInterface<EndCase> {
 protected:
  ~HungDatabaseEnd() override {
    database_.Resume();
    // The threads left with the statements end as the server answers again, before the next
    // test makes connections of the same names, and before the test's process ends (a thread
    // still ending then would leave its thread data behind).
    ExpectConnectionThreadsEnded();
    // The program's loop ended with the window; a turn of it makes new loops run again.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  }
  StalledDatabase database_;
};

TEST_P(HungDatabaseEnd, ClosingTheSoftphoneEndsTheDeskAtOnce) {
  DESK_REQUIRE_MARIADB(database_);
  const std::string db = database_.ConnectionText(kDriverSeconds, kDriverSeconds);
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn(kNotReady, [&](DeskConfig& config) {
    config.database = true;
    config.callbackDb = db;
    config.statsDb = db;
    if (!GetParam().listWaits) config.dbCheckMs = 300;
  }));
  ASSERT_TRUE(Until([&] { return Enabled("cmdCallBack"); })) << Report();
  ASSERT_TRUE(Until([&] { return database_.Connections() >= 2; })) << Report();
  ASSERT_TRUE(database_.Freeze());
  const std::size_t logouts = server_->CountAgentStates(kLogout);

  // 예, and the program's loop ends with its last window.
  QElapsedTimer sinceYes;
  bool hiddenAtOnce = false;
  auto closeWindow = [&] {
    sinceYes.start();
    window_->close();
    hiddenAtOnce = !window_->isVisible();
    QCoreApplication::exit(0);  // as the program's loop on its last window's close
  };
  if (GetParam().listWaits) {
    // The list is closed by the window manager while it waits, which leaves the main window
    // free to close.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      QWidget* list = QApplication::activeModalWidget();
      auto* note = list ? list->findChild<QLabel*>(QStringLiteral("lblWait")) : nullptr;
      if (!list || list->objectName() != QStringLiteral("frmCallBack") || list->isEnabled() ||
          !note || !note->isVisible()) {
        return;
      }
      watch.stop();
      list->close();
      closeWindow();
    });
    watch.start(10);
    ASSERT_NO_FATAL_FAILURE(Press("cmdCallBack"));  // returns once the loops have ended
    ASSERT_TRUE(sinceYes.isValid()) << "the list did not wait\n" << Report();
  } else {
    // The checks come every 300 ms: both wait at the frozen server well within a second.
    const auto until = [&](const std::function<bool()>& probe, std::chrono::milliseconds wait) {
      return Until(probe, wait);
    };
    ASSERT_TRUE(database_.FreezeWithQuestionsWaiting(
        2, std::chrono::milliseconds(3000 * kSlowdown), until))
        << "the checks did not reach the server\n" << Report();
    closeWindow();
  }
  EXPECT_EQ(boxes_.asked, (std::vector<std::string>{"소프트폰 을 종료하시겠습니까?"}));
  EXPECT_TRUE(hiddenAtOnce);

  window_ = nullptr;
  program_.reset();
  const qint64 took = sinceYes.elapsed();
  std::cout << "[ measured ] " << GetParam().name << ": from 예 to the desk's end " << took
            << " ms\n";
  EXPECT_LE(took, kEndWithinMs);
  EXPECT_TRUE(server_->WaitForAgentState(kLogout, kWindowWait, logouts + 1)) << Report();

  // Started again at once as a process, on the same desk, the database still hanging.
  const std::size_t logins = server_->CountAgentStates(kLogin);
  std::string why;
  ASSERT_TRUE(desk_->Start(&why)) << why;
  EXPECT_TRUE(server_->WaitForAgentState(kLogin, kWindowWait, logins + 1)) << Report();
}

INSTANTIATE_TEST_SUITE_P(Hangs, HungDatabaseEnd,
                         ::testing::Values(EndCase{"TheChecksHang", false},
                                           EndCase{"AListWaits", true}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace desk::test
