/*
 * Runs each fetch as a small state machine shared under one mutex: Start moves the fetcher from
 * idle to requested and wakes the thread, creating it on the first call. Loop takes the request,
 * calls vomtelGetEvent without the lock and marks the fetch finished. The host then sees it
 * through Finished or WaitFinished, and Take copies the record and returns the fetcher to idle.
 */
#include "vomtel_ocx/event_control/event_fetcher.h"

#include <cstring>
#include <utility>

#include "vomtel/vomtel.h"

namespace vomtelx {

EventFetcher::~EventFetcher() {
  {
    // stop_ is set under the lock so that Loop's wait predicate cannot miss it between its check
    // and its sleep.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  // The join waits for a fetch that is inside vomtelGetEvent to return.
  if (thread_.joinable()) thread_.join();
}

void EventFetcher::Start(int gate, std::uint64_t tag) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A requested, fetching or untaken finished fetch makes this call do nothing, so a finished
  // record is never overwritten before Take.
  if (state_ != State::kIdle) return;
  if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });  // may throw: the tick's guard
  gate_ = gate;
  // Clears the previous result and failure and keeps only the new tag.
  outcome_ = Outcome{0, tag, nullptr};
  state_ = State::kRequested;
  lock.unlock();
  changed_.notify_all();
}

bool EventFetcher::Busy() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_ == State::kRequested || state_ == State::kFetching;
}

bool EventFetcher::Finished() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_ == State::kFinished;
}

bool EventFetcher::WaitFinished(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, limit, [&] { return state_ == State::kFinished; });
  return state_ == State::kFinished;
}

EventFetcher::Outcome EventFetcher::Take(EventData& record) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::memcpy(&record, &record_, sizeof record_);
  state_ = State::kIdle;
  return std::move(outcome_);
}

void EventFetcher::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stop_ || state_ == State::kRequested; });
    if (stop_) return;
    state_ = State::kFetching;
    // The gate is copied under the lock, because the library call runs after the lock is released.
    const int gate = gate_;
    lock.unlock();
    int result = 0;
    std::exception_ptr failure;
    // record_ is written without the lock; Take reads it only after kFinished has been set under
    // the lock.
    std::memset(&record_, 0, sizeof record_);
    try {
      result = vomtelGetEvent(gate, &record_, 0);
    } catch (...) {
      failure = std::current_exception();
      // A throw leaves the record all zero, as Outcome's failure field promises.
      std::memset(&record_, 0, sizeof record_);
    }
    lock.lock();
    outcome_.result = result;
    outcome_.failure = std::move(failure);
    state_ = State::kFinished;
    changed_.notify_all();
  }
}

}  // namespace vomtelx
