#include "vomtel/core/exchange_lock.h"

#include "vomtel/core/recv_queue.h"

namespace vomtel {

bool ExchangeMutex::Lock() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (closing_) return false;
    if (held_ || first_ != nullptr) {
      // Someone holds the lock or waits before this caller: take a place at the end of the
      // line and sleep until the lock is handed over or the close has begun.
      Waiter self;
      if (last_ != nullptr) {
        last_->next = &self;
      } else {
        first_ = &self;
      }
      last_ = &self;
      ++waiting_;
      self.wake.wait(lock, [&] { return closing_ || self.given; });
      --waiting_;
      if (closing_) {
        // Out of the line already (TurnAway empties it). A turn that had come goes to nobody:
        // only the close is served from now on, and it may be waiting for this turn to end.
        if (self.given) {
          held_ = false;
          close_turn_.notify_all();
        }
        return false;
      }
      // Handed over by Unlock: held_ stayed true for this caller.
    } else {
      held_ = true;
    }
  }
  TellHeld(true);
  return true;
}

void ExchangeMutex::Unlock() {
  TellHeld(false);
  const std::lock_guard<std::mutex> lock(mutex_);
  Waiter* next = first_;
  if (next == nullptr) {
    held_ = false;
    // The close, once begun, waits for the holder to let go (the line is empty by then).
    if (closing_) close_turn_.notify_all();
    return;
  }
  first_ = next->next;
  if (first_ == nullptr) last_ = nullptr;
  next->given = true;
  // Told while the mutex is held: the waiter cannot return, and its Waiter cannot go, before
  // this call has finished with it.
  next->wake.notify_one();
}

void ExchangeMutex::TurnAway() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (closing_) return;
  closing_ = true;
  // Every caller still in the line is woken and turned away; the line is emptied here. They
  // are told while the mutex is held, so none leaves (and takes its Waiter) meanwhile.
  for (Waiter* waiter = first_; waiter != nullptr; waiter = waiter->next) {
    waiter->wake.notify_one();
  }
  first_ = nullptr;
  last_ = nullptr;
}

bool ExchangeMutex::LockForClose() {
  TurnAway();
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (close_taken_) return false;
    close_taken_ = true;
    close_turn_.wait(lock, [&] { return !held_; });
    held_ = true;
  }
  TellHeld(true);
  return true;
}

int ExchangeMutex::Waiting() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return waiting_;
}

void ExchangeMutex::TellHeld(bool held) {
  if (queue_ != nullptr) queue_->SetAnswering(held);
}

ExchangeLock ExchangeLock::ForClose(ExchangeMutex& mutex) {
  ExchangeLock lock;
  if (mutex.LockForClose()) lock.mutex_ = &mutex;
  return lock;
}

ExchangeLock& ExchangeLock::operator=(ExchangeLock&& other) noexcept {
  if (this != &other) {
    unlock();
    mutex_ = other.mutex_;
    other.mutex_ = nullptr;
  }
  return *this;
}

void ExchangeLock::unlock() {
  if (mutex_ != nullptr) {
    mutex_->Unlock();
    mutex_ = nullptr;
  }
}

}  // namespace vomtel
