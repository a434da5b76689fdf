#include "agentphone/db/connection_thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <pthread.h>

#include <atomic>

#include "agentphone/db/db_texts.h"
#include "agentphone/db/sql_connection.h"
#include "agentphone/db/sql_drivers.h"

namespace agentphone::db {

struct ConnectionThread::Job {
  Work work;
  Done done;
  bool write = false;
  // Guarded by the owner's mutex.
  bool started = false;
  bool finished = false;
  bool dropped = false;           // given up by its waiter before it began
  bool unheard = false;           // given up by its waiter after it began: its answer is logged
  bool endTold = false;           // its waiter was told that the program ends
  QEventLoop* waiter = nullptr;   // the loop waiting for it, while it waits
  lists::SqlResult result;
};

// A wait in progress on the caller's thread.
struct ConnectionThread::Waiting {
  QEventLoop* loop = nullptr;
  bool ended = false;     // by EndWaits
  bool timedOut = false;  // its time-out has passed
};

// Whether the owner is still there, as its thread sees it. The thread holds `mutex` from the
// return of a statement until it waits for the next one; an owner that leaves the thread sets
// `gone` under it, and the thread then touches nothing of the owner any more.
struct ConnectionThread::Owner {
  std::mutex mutex;
  bool gone = false;
};

namespace {

std::atomic<bool> g_anyLeft{false};
std::atomic<int> g_leftRunning{0};

}  // namespace

ConnectionThread::ConnectionThread(std::string name, lists::ConnectionSetting setting,
                                   std::function<std::string()> today,
                                   std::chrono::milliseconds quietWait,
                                   std::chrono::milliseconds endWait)
    : name_(std::move(name)),
      setting_(std::move(setting)),
      today_(std::move(today)),
      quietWait_(quietWait),
      answerWait_(std::chrono::seconds(lists::QueryTimeoutSeconds(setting_))),
      endWait_(endWait),
      answers_(std::make_unique<QObject>()),
      owner_(std::make_shared<Owner>()) {
  // Qt SQL's first use made here, before the thread (and any other connection's) can make it.
  MakeSqlDriverTable();
  if (setting_.driver == lists::DbDriver::kOdbc) ReadOdbcSettings();
  thread_ = std::thread([this, owner = owner_] {
    pthread_setname_np(pthread_self(), kThreadName);
    Run(*owner);
    // The connection is closed; a thread that was left now ends.
    std::lock_guard<std::mutex> present(owner->mutex);
    if (owner->gone) g_leftRunning.fetch_sub(1);
  });
}

ConnectionThread::~ConnectionThread() {
  std::unique_lock<std::mutex> lock(mutex_);
  stopping_ = true;
  work_.notify_all();
  bool ended = finished_.wait_for(lock, endWait_, [&] { return ended_; });
  lock.unlock();
  if (!ended) {
    // A statement that has not returned: once it does, the thread comes back for the owner
    // under the owner's mutex, and finds it gone.
    std::lock_guard<std::mutex> present(owner_->mutex);
    lock.lock();
    ended = ended_;
    lock.unlock();
    if (!ended) {
      owner_->gone = true;
      g_anyLeft = true;
      g_leftRunning.fetch_add(1);
      thread_.detach();
    }
  }
  if (thread_.joinable()) thread_.join();  // the connection closed
  answers_.reset();  // answers not yet heard go with it
}

bool ConnectionThread::AnyLeft() { return g_anyLeft.load(); }

int ConnectionThread::LeftRunning() { return g_leftRunning.load(); }

lists::SqlResult ConnectionThread::Query(const lists::Statement& statement) {
  return Wait([statement](SqlConnection& c) { return c.Query(statement); }, false);
}

lists::SqlResult ConnectionThread::Execute(const lists::Statement& statement) {
  return Wait([statement](SqlConnection& c) { return c.Execute(statement); }, true);
}

lists::SqlResult ConnectionThread::Save(const lists::Statement& write,
                                        const lists::Statement& written) {
  return Wait([write, written](SqlConnection& c) { return c.Save(write, written); }, true);
}

void ConnectionThread::EndWaits() {
  for (Waiting* w : waits_) {
    w->ended = true;
    w->loop->quit();
  }
}

void ConnectionThread::LogUnheardAtEnd() {
  std::unique_lock<std::mutex> lock(mutex_);
  const bool unheard = running_ && running_->write && running_->unheard && !running_->endTold;
  // The thread is told too: what the write would still send on its own is not sent.
  if (unheard) running_->endTold = true;
  lock.unlock();
  // Answers that came after the program's loop had its last turn were posted to it and would
  // go unheard with this object: they are heard now. A job that finished before the lock above
  // was taken has posted its answer; one still running posts none now that the end is told.
  QCoreApplication::sendPostedEvents(answers_.get(), QEvent::MetaCall);
  if (!unheard) return;
  lists::SqlResult r;
  r.error = std::string(kProgramEndedText);
  LogLate(r, true);
}

void ConnectionThread::LogLate(const lists::SqlResult& result, bool write) const {
  if (!log_) return;
  log_(std::string(write ? kLateSaveAnswerLog : kLateQueryAnswerLog) +
       (result.ok ? std::string(kLateAnswerOk) : result.error));
}

bool ConnectionThread::Post(lists::Statement statement, bool rows, Done done) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (posted_ && !posted_->finished) return false;
  }
  Work work = [statement = std::move(statement), rows](SqlConnection& c) {
    return rows ? c.Query(statement) : c.Execute(statement);
  };
  std::shared_ptr<Job> job = Queue(std::move(work), std::move(done));
  std::lock_guard<std::mutex> lock(mutex_);
  posted_ = std::move(job);
  return true;
}

void ConnectionThread::Open(std::function<void(const std::string&)> done) {
  Queue(
      [](SqlConnection& c) {
        lists::SqlResult r;
        r.ok = c.Open(&r.error);
        return r;
      },
      [done = std::move(done)](const lists::SqlResult& r) {
        if (done) done(r.ok ? std::string() : r.error);
      });
}

std::shared_ptr<ConnectionThread::Job> ConnectionThread::Queue(Work work, Done done, bool write) {
  auto job = std::make_shared<Job>();
  job->work = std::move(work);
  job->done = std::move(done);
  job->write = write;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(job);
  }
  work_.notify_one();
  return job;
}

lists::SqlResult ConnectionThread::Wait(Work work, bool write) {
  const auto deadline = std::chrono::steady_clock::now() + answerWait_;
  std::shared_ptr<Job> job = Queue(std::move(work), {}, write);
  std::unique_lock<std::mutex> lock(mutex_);
  bool ended = false;
  bool programEnds = false;  // the application's exit ended the wait
  if (!finished_.wait_for(lock, quietWait_, [&] { return job->finished; })) {
    // Longer than a moment: the caller's events run (and the window says that it waits) until
    // the answer comes, the wait is over or the caller's window is closed.
    lock.unlock();
    const lists::WaitNotice notice = notice_;
    if (notice) notice(true);
    {
      QEventLoop loop;
      QTimer timer;
      timer.setSingleShot(true);
      timer.setTimerType(Qt::PreciseTimer);
      Waiting waiting{&loop, false, false};
      QObject::connect(&timer, &QTimer::timeout, &loop, [&waiting, &loop] {
        waiting.timedOut = true;
        loop.quit();
      });
      waits_.push_back(&waiting);
      for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        lock.lock();
        // Past the time-out a write that has begun is still waited for: only its end tells
        // whether it was written.
        if (job->finished || waiting.ended ||
            (left.count() <= 0 && !(write && job->started))) {
          break;
        }
        job->waiter = &loop;
        lock.unlock();
        if (left.count() > 0) {
          timer.start(left);
        } else {
          timer.stop();
        }
        waiting.timedOut = false;
        loop.exec();
        lock.lock();
        job->waiter = nullptr;
        // Ended by none of its own: the application's exit ends every loop, and none runs again
        // until its own has returned, so the program's end is not held by the database either.
        if (!job->finished && !waiting.ended && !waiting.timedOut) {
          programEnds = true;
          break;
        }
        lock.unlock();
      }
      ended = waiting.ended || programEnds;
      // Decided while the lock is still held: the thread cannot take up the job in between.
      GiveUpUnlessFinished(*job, programEnds);
      lock.unlock();
      std::erase(waits_, &waiting);
    }
    if (notice) notice(false);
    lock.lock();
  }
  lists::SqlResult r;
  if (ended) {
    // The caller's window is gone, or the program ends: nothing is shown; an answer already
    // here or still to come goes to the log (the program's end hears none that comes later).
    r.abandoned = true;
    if (job->finished && !job->unheard && !job->dropped) {
      r.error = std::string(programEnds ? kProgramEndedText : kClosedWhileRunningText);
      lists::SqlResult late = std::move(job->result);
      lock.unlock();
      LogLate(late, write);
      return r;
    }
    if (job->unheard) {
      r.error = std::string(programEnds ? kProgramEndedText : kClosedWhileRunningText);
    } else {
      r.error = std::string(programEnds ? kProgramEndedBeforeRunText : kClosedBeforeRunText);
    }
    return r;
  }
  if (job->finished && !job->unheard && !job->dropped) return std::move(job->result);
  // Not begun in time (it never runs now), or a query that the database has not answered in
  // time (its answer goes to the log).
  r.error = NoAnswerText(std::chrono::duration_cast<std::chrono::seconds>(answerWait_));
  return r;
}

void ConnectionThread::GiveUpUnlessFinished(Job& job, bool programEnds) {
  if (job.finished) return;
  if (job.started) {
    job.unheard = true;
    job.endTold = programEnds;
  } else {
    job.dropped = true;
  }
}

void ConnectionThread::Run(Owner& owner) {
  // Made, used and closed on this thread only.
  SqlConnection connection(name_, setting_, today_);
  // What a statement would still send on its own (the read-back of a lost commit) is not sent
  // once the program's end has been told: to the statement's waiter, by the end's log of the
  // saves not heard, or by the end of this object (which may be gone by then).
  connection.SetEndTold([this, &owner] {
    std::lock_guard<std::mutex> present(owner.mutex);
    if (owner.gone) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    return stopping_ || (running_ && running_->endTold);
  });
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) break;
    std::shared_ptr<Job> job = std::move(queue_.front());
    queue_.pop_front();
    if (job->dropped) continue;
    job->started = true;
    running_ = job;
    lock.unlock();
    lists::SqlResult result = job->work(connection);
    std::lock_guard<std::mutex> present(owner.mutex);
    if (owner.gone) return;  // left while the statement ran: its result is not heard
    lock.lock();
    job->finished = true;
    running_.reset();
    if (job->waiter) {
      QEventLoop* waiter = job->waiter;
      QMetaObject::invokeMethod(waiter, [waiter] { waiter->quit(); }, Qt::QueuedConnection);
    }
    if (job->done) {
      QMetaObject::invokeMethod(
          answers_.get(), [done = job->done, result] { done(result); }, Qt::QueuedConnection);
    }
    if (job->unheard && !job->endTold) {
      // Runs on the caller's thread while the owner is there: answers_ goes with it. A waiter
      // told that the program ends has logged that the answer was not heard.
      QMetaObject::invokeMethod(
          answers_.get(), [this, result, write = job->write] { LogLate(result, write); },
          Qt::QueuedConnection);
    }
    job->result = std::move(result);
    finished_.notify_all();
  }
  queue_.clear();
  ended_ = true;
  finished_.notify_all();
}

}  // namespace agentphone::db
