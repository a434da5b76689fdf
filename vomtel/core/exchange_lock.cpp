#include "vomtel/core/exchange_lock.h"

#include "vomtel/core/recv_queue.h"

namespace vomtel {

bool ExchangeMutex::Lock() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (closing_) return false;
    const std::uint64_t ticket = next_ticket_++;
    ++waiting_;
    turn_.wait(lock, [&] { return closing_ || (serving_ == ticket && !held_); });
    --waiting_;
    if (closing_) {
      // The turn, if it had come, goes to nobody: only the close is served from now on.
      return false;
    }
    held_ = true;
  }
  TellHeld(true);
  return true;
}

void ExchangeMutex::Unlock() {
  TellHeld(false);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    held_ = false;
    ++serving_;
  }
  turn_.notify_all();
}

void ExchangeMutex::TurnAway() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (closing_) return;
    closing_ = true;
  }
  turn_.notify_all();
}

bool ExchangeMutex::LockForClose() {
  TurnAway();
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (close_taken_) return false;
    close_taken_ = true;
    turn_.wait(lock, [&] { return !held_; });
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
