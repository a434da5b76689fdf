// One database connection on a thread of its own. The connection is made, used and closed only
// on that thread, so that a database that stops answering holds that thread and never the
// window's. A statement of a list is waited for a short while quietly, then running the
// caller's events (the telephone goes on) while the list shows that it waits. A query is waited
// for at most the connection's query time-out. A write that the database has begun is waited
// for until it ends, since only its end tells whether it was written; the connection bounds each
// of its steps by the same time-out: the statement, its commit and, when the commit's answer is
// lost, the read-back of what it wrote, which begins nothing more once that time-out has passed
// since the loss (sql_connection.h). A statement that has not begun when its wait ends is
// dropped, and one whose window closes is no longer waited for: an answer that comes after its
// wait goes to the log only. A wait that the application's exit ends (the desktop session's end
// ends every event loop of the program, and none runs again before the program's own loop has
// returned) ends as a closed window's does, so that the program's end is not held by the
// database either. The minute check does not wait at all: it hands its question over
// and hears the answer later. The end does not wait for a database that does not answer: a
// thread held in its driver is left running on its own, and the process ends without waiting
// for it (see AnyLeft).
#pragma once

#include <QObject>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "agentphone/core/lists/connection_setting.h"
#include "agentphone/core/lists/database.h"

namespace agentphone::db {

class SqlConnection;

class ConnectionThread final : public lists::Database {
 public:
  // How long a statement is waited for without running the caller's events.
  static constexpr std::chrono::milliseconds kQuietWait{150};

  // How long the end waits for a statement that runs to return before it leaves the thread.
  static constexpr std::chrono::milliseconds kEndWait{250};

  // As SqlConnection's; made on the calling thread, whose Qt event loop hears the answers of
  // Post and Open. The application's thread makes the connections (see MakeSqlDriverTable).
  ConnectionThread(std::string name, lists::ConnectionSetting setting,
                   std::function<std::string()> today = {},
                   std::chrono::milliseconds quietWait = kQuietWait,
                   std::chrono::milliseconds endWait = kEndWait);
  // Ends the thread and closes the connection; statements not begun are dropped, no answer is
  // heard any more. A statement that has not returned within the end's wait (a database that
  // does not answer) keeps its thread: the thread is left to end on its own when the driver
  // gives up, or with the process, and touches nothing of this object after it.
  ~ConnectionThread() override;

  // Whether a connection's thread was ever left running at its end. The process then ends
  // without its static destructors (std::_Exit once everything it owns is gone), as the
  // driver that holds the thread may still use them.
  static bool AnyLeft();
  // Threads left running that have not ended yet. A thread counts as ended once it has closed
  // its connection; the system sees it go a moment later, when its thread data is freed.
  static int LeftRunning();
  // The name of every connection's thread, as the system shows it (/proc/PID/task/*/comm).
  static constexpr const char* kThreadName = "db-connection";
  ConnectionThread(const ConnectionThread&) = delete;
  ConnectionThread& operator=(const ConnectionThread&) = delete;

  lists::SqlResult Query(const lists::Statement& statement) override;
  lists::SqlResult Execute(const lists::Statement& statement) override;
  lists::SqlResult Save(const lists::Statement& write, const lists::Statement& written) override;
  void SetWaitNotice(lists::WaitNotice notice) override { notice_ = std::move(notice); }
  void EndWaits() override;
  // The program ends (the caller's thread, before the log goes): answers already come that the
  // caller's loop has not run yet are heard (an answer logged, a posted statement's `done`); a
  // save that its window gave up on and whose answer has not come goes to the log as not heard,
  // as its answer never will, and nothing more of it is sent that the database has not been
  // sent already.
  void LogUnheardAtEnd();

  // Where the answers that came after their wait are written (the caller's thread).
  using LogFn = std::function<void(std::string_view)>;
  void SetLog(LogFn log) { log_ = std::move(log); }

  using Done = std::function<void(const lists::SqlResult&)>;
  // Runs a query (or a statement without rows) without waiting for it; `done` hears the result
  // through the event loop of this object's thread, unless this object is gone by then. False,
  // and nothing run, while the last one posted has not returned.
  bool Post(lists::Statement statement, bool rows, Done done);
  // Opens the connection without waiting; `done` hears the driver's text of a failure, or "".
  void Open(std::function<void(const std::string& error)> done);

  // The most a statement is waited for.
  std::chrono::milliseconds AnswerWait() const { return answerWait_; }
  const lists::ConnectionSetting& Setting() const { return setting_; }

 private:
  struct Job;
  struct Waiting;
  struct Owner;
  using Work = std::function<lists::SqlResult(SqlConnection&)>;

  lists::SqlResult Wait(Work work, bool write);
  // The wait for `job` is over before its answer came (the owner's mutex held): one not begun
  // is dropped and never begins, one begun is no longer waited for and its answer goes to the
  // log, unless the program ends, which hears none.
  static void GiveUpUnlessFinished(Job& job, bool programEnds);
  void LogLate(const lists::SqlResult& result, bool write) const;
  std::shared_ptr<Job> Queue(Work work, Done done, bool write = false);
  void Run(Owner& owner);

  const std::string name_;
  const lists::ConnectionSetting setting_;
  const std::function<std::string()> today_;
  const std::chrono::milliseconds quietWait_;
  const std::chrono::milliseconds answerWait_;
  const std::chrono::milliseconds endWait_;
  lists::WaitNotice notice_;             // the caller's thread only
  LogFn log_;                            // the caller's thread only
  std::vector<Waiting*> waits_;          // the caller's thread only: the waits in progress
  std::unique_ptr<QObject> answers_;     // lives on the caller's thread; hears Post and Open

  std::mutex mutex_;
  std::condition_variable work_;      // a job queued, or the end
  std::condition_variable finished_;  // a job finished
  std::deque<std::shared_ptr<Job>> queue_;
  std::shared_ptr<Job> posted_;  // the last job of Post, until it returns
  std::shared_ptr<Job> running_;  // the job that the thread runs, until it returns
  bool stopping_ = false;
  bool ended_ = false;  // the thread has left its loop
  // Shared with the thread, which may outlive this object.
  const std::shared_ptr<Owner> owner_;
  std::thread thread_;  // started when everything above is made
};

}  // namespace agentphone::db
