// A connection on its own thread against a MariaDB server that stops answering (frozen with
// SIGSTOP, its connections left open): the caller's events keep running, the minute check
// hands its question over without waiting and is not asked again while it hangs, a list's
// statement says that it waits and gives up after the query time-out, and once the server
// answers again the connection comes back. A write whose answer is lost with the frozen server
// is reported failed and is not carried out when the server goes on. The end closes the
// connection at once, and does not wait for a statement that the frozen server holds.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include "agentphone/core/lists/list_statements.h"
#include "agentphone/db/connection_thread.h"
#include "agentphone/db/list_tables.h"
#include "agentphone/db/sql_connection.h"
#include "support/sanitizer_slowdown.h"
#include "tests/agentphone/db/database_support.h"

namespace agentphone::db {
namespace {

using namespace std::chrono_literals;
using lists::SqlResult;
using lists::Statement;

bool EventsUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// The server frozen for the scope.
class Frozen {
 public:
  explicit Frozen(pid_t pid) : pid_(pid) { frozen_ = testing::FreezeServer(pid_); }
  ~Frozen() { Resume(); }
  void Resume() {
    if (frozen_) ::kill(pid_, SIGCONT);
    frozen_ = false;
  }
  bool frozen() const { return frozen_; }

 private:
  pid_t pid_;
  bool frozen_ = false;
};

// The longest pause between the ticks of a 10 ms timer of the caller's thread.
class TickWatch {
 public:
  TickWatch() {
    clock_.start();
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      longest_ = std::max(longest_, clock_.restart());
    });
    timer_.start(10);
  }
  std::chrono::milliseconds Longest() const { return std::chrono::milliseconds(longest_); }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 longest_ = 0;
};

constexpr int kSlowdown = testing_support::kSanitizerSlowdown;

// The running shared server's process id, or 0 when its file does not give it.
pid_t ServerPid() {
  pid_t pid = 0;
  std::ifstream(testing::SharedMariaDb().dir + "/server.pid") >> pid;
  return pid;
}

// The shared server started (or the test skipped or failed) and its process id as `pid`.
#define REQUIRE_SERVER(pid)      \
  REQUIRE_MARIADB();             \
  const pid_t pid = ServerPid(); \
  ASSERT_GT(pid, 0)

lists::ConnectionSetting ServerSetting(int querySeconds) {
  return lists::ParseConnectionSetting(
      "MARIADB=127.0.0.1;PORT=" + std::to_string(testing::SharedMariaDb().port) +
          ";UID=root;PWD=;LOGIN_TIMEOUT=2;QUERY_TIMEOUT=" + std::to_string(querySeconds),
      {});
}

TEST(ConnectionThread, AServerThatHangsNeverHoldsTheCallerAndTheStatementGivesUpInTime) {
  REQUIRE_SERVER(pid);
  constexpr int kQuerySeconds = 2;
  ConnectionThread connection("hang", ServerSetting(kQuerySeconds));
  EXPECT_EQ(connection.AnswerWait(), std::chrono::seconds(kQuerySeconds));
  ASSERT_TRUE(connection.Query(lists::CurrentDateQuery()).ok);  // opens the connection
  std::vector<bool> notices;
  connection.SetWaitNotice([&](bool waiting) { notices.push_back(waiting); });
  ASSERT_TRUE(connection.Query(lists::CurrentDateQuery()).ok);
  EXPECT_TRUE(notices.empty()) << "an answer at once is not shown as a wait";

  Frozen frozen(pid);
  ASSERT_TRUE(frozen.frozen());
  TickWatch ticks;

  // The check: handed over at once, and not asked again while it hangs.
  std::optional<SqlResult> checked;
  QElapsedTimer took;
  took.start();
  ASSERT_TRUE(connection.Post(lists::CurrentDateQuery(), true,
                              [&](const SqlResult& r) { checked = r; }));
  EXPECT_FALSE(connection.Post(lists::CurrentDateQuery(), true, [](const SqlResult&) {}));
  EXPECT_LT(took.elapsed(), 100 * kSlowdown);

  // A list's statement: waits, says so, gives up after the query time-out; the caller's
  // events ran meanwhile.
  took.restart();
  const SqlResult r = connection.Query(lists::CurrentDateQuery());
  const qint64 waited = took.elapsed();
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("DB가 2초 안에 응답하지 않았습니다."), std::string::npos) << r.error;
  EXPECT_GE(waited, kQuerySeconds * 1000 - 100);
  EXPECT_LT(waited, kQuerySeconds * 1000 + 1500);
  EXPECT_EQ(notices, (std::vector<bool>{true, false}));
  EXPECT_LT(ticks.Longest(), 500ms * kSlowdown) << "the caller's events stopped";

  // The server answers again: the check hears back, and the connection answers (reopened
  // when the hang broke it).
  frozen.Resume();
  ASSERT_TRUE(EventsUntil([&] { return checked.has_value(); }));
  SqlResult again = connection.Query(lists::CurrentDateQuery());
  if (!again.ok) again = connection.Query(lists::CurrentDateQuery());
  EXPECT_TRUE(again.ok) << again.error;
  EXPECT_TRUE(connection.Post(lists::CurrentDateQuery(), true, {}));
}

// The end of a connection: with the server answering, the connection is closed at the server;
// with the server frozen and the check's statement at it (the driver's time-out far off), the
// end returns within its own wait and leaves the thread, whose answer is never heard, and the
// thread ends once the server answers again.
TEST(ConnectionThread, TheEndClosesTheConnectionAndDoesNotWaitForAServerThatHangs) {
  REQUIRE_SERVER(pid);
  constexpr int kQuerySeconds = 10;
  SqlConnection observer("observer", ServerSetting(kQuerySeconds));
  ASSERT_TRUE(observer.Open());
  auto connectionId = [](ConnectionThread& c) {
    const SqlResult r = c.Query({"SELECT CONNECTION_ID()", {}});
    return r.ok && !r.rows.empty() && r.rows[0][0] ? *r.rows[0][0] : std::string();
  };
  auto atServer = [&](const std::string& id) {
    const SqlResult r =
        observer.Query({"SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " + id, {}});
    return r.ok && !r.rows.empty() && r.rows[0][0] && *r.rows[0][0] != "0";
  };
  const int leftBefore = ConnectionThread::LeftRunning();

  // Answering: closed at the server, no thread left (however long a busy machine takes to run
  // the thread's close).
  auto answering = std::make_unique<ConnectionThread>(
      "end-answering", ServerSetting(kQuerySeconds), std::function<std::string()>{},
      ConnectionThread::kQuietWait, std::chrono::seconds(10));
  const std::string id = connectionId(*answering);
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(atServer(id));
  answering.reset();
  EXPECT_EQ(ConnectionThread::LeftRunning(), leftBefore);
  EXPECT_TRUE(EventsUntil([&] { return !atServer(id); })) << "connection " << id << " stays open";

  // Frozen with the check's statement at the server.
  auto hung = std::make_unique<ConnectionThread>("end-hung", ServerSetting(kQuerySeconds));
  ASSERT_FALSE(connectionId(*hung).empty());
  bool heard = false;
  {
    Frozen frozen(pid);
    ASSERT_TRUE(frozen.frozen());
    ASSERT_TRUE(hung->Post(lists::CurrentDateQuery(), true, [&](const SqlResult&) { heard = true; }));
    ASSERT_TRUE(EventsUntil([&] {
      return testing::QuestionsWaiting(testing::SharedMariaDb().port) >= 1;
    }));
    QElapsedTimer took;
    took.start();
    hung.reset();
    const qint64 ended = took.elapsed();
    std::cout << "[ measured ] the end with a statement held by the frozen server: " << ended
              << " ms\n";
    EXPECT_LT(ended, ConnectionThread::kEndWait.count() + 500 * kSlowdown);
    EXPECT_EQ(ConnectionThread::LeftRunning(), leftBefore + 1);
    EXPECT_TRUE(ConnectionThread::AnyLeft());
  }
  // The server answers: the thread that was left ends, its answer unheard.
  EXPECT_TRUE(EventsUntil([&] { return ConnectionThread::LeftRunning() == leftBefore; }));
  QCoreApplication::processEvents();
  EXPECT_FALSE(heard);
}

TEST(ConnectionThread, AWriteWhoseAnswerIsLostWithAFrozenServerIsNotCarriedOutLater) {
  constexpr std::chrono::seconds kGiveUp{60};
  REQUIRE_SERVER(pid);
  const std::string port = std::to_string(testing::SharedMariaDb().port);
  const std::string root = "MARIADB=127.0.0.1;PORT=" + port + ";UID=root;PWD=";
  ASSERT_NO_FATAL_FAILURE(testing::FreshDatabase("frozen_save"));
  SqlConnection admin("frozen-admin", lists::ParseConnectionSetting(root, {}));
  std::string error;
  ASSERT_TRUE(admin.Open(&error)) << error;
  for (const std::string& s : ListTableStatements(Dialect::kMySql)) {
    ASSERT_TRUE(admin.Execute({"USE frozen_save", {}}).ok);
    ASSERT_TRUE(admin.Execute({s, {}}).ok) << s;
  }
  const std::string timeouts = ";LOGIN_TIMEOUT=2;QUERY_TIMEOUT=2";
  const struct {
    const char* name;
    std::string text;
  } drivers[] = {
      {"native", root + ";DATABASE=frozen_save" + timeouts},
      {"ODBC", "DRIVER={MariaDB Unicode};SERVER=127.0.0.1;PORT=" + port +
                   ";DATABASE=frozen_save;UID=root;PWD=;CHARSET=utf8mb4" + timeouts},
  };
  for (const auto& driver : drivers) {
    SCOPED_TRACE(driver.name);
    ASSERT_TRUE(admin.Execute({"DELETE FROM frozen_save.Data_CallBack", {}}).ok);
    ASSERT_TRUE(admin.Execute({"INSERT INTO frozen_save.Data_CallBack VALUES ('CB0001', "
                               "'20260304', '091510', '0212345678', '01098765432', '0', '', "
                               "'1201')",
                               {}})
                    .ok);
    ConnectionThread connection(std::string("frozen-") + driver.name,
                                lists::ParseConnectionSetting(driver.text, {}));
    ASSERT_TRUE(connection.Query(lists::CurrentDateQuery()).ok);

    SqlResult saved;
    {
      Frozen frozen(pid);
      ASSERT_TRUE(frozen.frozen());
      // A driver that never gives up would keep the save waiting for ever: the test ends the
      // wait, as a closed list does, long after the connection's time-outs.
      QTimer giveUp;
      giveUp.setSingleShot(true);
      QObject::connect(&giveUp, &QTimer::timeout, [&] { connection.EndWaits(); });
      giveUp.start(kGiveUp);
      saved = connection.Execute(lists::CallBackUpdate("통화중", "1", "CB0001"));
    }
    EXPECT_FALSE(saved.abandoned) << "the driver did not end the save by its time-out";
    // The server goes on; whatever it had been sent has run before this answers.
    SqlResult after = connection.Query(lists::CurrentDateQuery());
    if (!after.ok) after = connection.Query(lists::CurrentDateQuery());
    EXPECT_TRUE(after.ok) << after.error;
    const SqlResult row = admin.Query(
        {"SELECT CallBack_Data01 FROM frozen_save.Data_CallBack WHERE CallBack_Code = ?",
         {"CB0001"}});
    ASSERT_TRUE(row.ok) << row.error;
    std::cout << "[ measured ] " << driver.name << ": the save over the frozen server said "
              << (saved.ok ? std::string("ok") : saved.error) << "; attempts stored afterwards "
              << row.Text(0, "CallBack_Data01") << "\n";
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(row.Text(0, "CallBack_Data01"), saved.ok ? "1" : "0");
  }
}

}  // namespace
}  // namespace agentphone::db
