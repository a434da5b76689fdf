// The lock of one session's exchanges: a request frame out and its answer in, one at a time.
//
// Callers get the lock in the order they asked for it: each takes a place in a line and is
// served when the one before has let go, so a call waits for the calls that came before it and for no
// later one. The session's close goes before all of them: once it has begun (TurnAway), every
// caller still waiting for its turn is turned away at once, and so is every later one; the
// close then waits only for the exchange under way (LockForClose). A session that has begun
// closing is closed for good: its lock is never served again.
//
// While the lock is held an answer is awaited, and the session's receive side keeps the
// replies and list frames of a whole answer (CRecvQueue::SetAnswering); otherwise only a few
// that nothing asked for.
//
// Each waiting caller sleeps on a condition variable of its own (a Waiter on its stack, linked
// into the line), so a hand-over wakes the next caller only and hands it the lock directly;
// the close wakes every waiting one.
//
// Threads: any. The internal mutex is held only for the bookkeeping, never while the receive
// side is told, so it nests inside no other lock of the library and holds none.
#pragma once

#include <condition_variable>
#include <mutex>

namespace vomtel {

class CRecvQueue;

class ExchangeMutex {
 public:
  // Waits for the caller's turn: true with the lock held; false, holding nothing, as soon as
  // the close has begun (at once when it had begun already).
  bool Lock();
  void Unlock();
  // Begins the close: every caller waiting for its turn, and every later one, is turned away.
  void TurnAway();
  // Begins the close (TurnAway) and waits for the exchange under way, if any, to end: true with
  // the lock held. False at once when another close has taken it before (the session has been
  // closed already).
  bool LockForClose();
  // The callers waiting for their turn.
  int Waiting() const;
  // The receive side told of the lock; set once, before the lock is first taken.
  void Attach(CRecvQueue& queue) { queue_ = &queue; }

 private:
  // A caller waiting for its turn; lives on that caller's stack while it waits in Lock.
  struct Waiter {
    std::condition_variable wake;
    Waiter* next = nullptr;
    bool given = false;  // the lock was handed to this caller (held_ stays true for it)
  };

  void TellHeld(bool held);

  mutable std::mutex mutex_;
  std::condition_variable close_turn_;  // the close waits here for the exchange under way
  Waiter* first_ = nullptr;  // the line of waiting callers, in the order they came
  Waiter* last_ = nullptr;
  bool held_ = false;  // a caller (or the close) holds the lock, or it was handed to first_'s
  bool closing_ = false;    // TurnAway: no caller is served any more
  bool close_taken_ = false;  // a close has had its turn
  int waiting_ = 0;
  CRecvQueue* queue_ = nullptr;
};

// One turn of an ExchangeMutex, let go when the object goes (or at unlock()). A lock that was
// turned away, or default-made, holds nothing: owns_lock() is false.
class ExchangeLock {
 public:
  ExchangeLock() = default;
  // Waits for the caller's turn (ExchangeMutex::Lock).
  explicit ExchangeLock(ExchangeMutex& mutex) : mutex_(mutex.Lock() ? &mutex : nullptr) {}
  // The close's turn (ExchangeMutex::LockForClose).
  static ExchangeLock ForClose(ExchangeMutex& mutex);
  ~ExchangeLock() { unlock(); }
  ExchangeLock(ExchangeLock&& other) noexcept : mutex_(other.mutex_) { other.mutex_ = nullptr; }
  ExchangeLock& operator=(ExchangeLock&& other) noexcept;
  ExchangeLock(const ExchangeLock&) = delete;
  ExchangeLock& operator=(const ExchangeLock&) = delete;

  bool owns_lock() const { return mutex_ != nullptr; }
  explicit operator bool() const { return owns_lock(); }
  void unlock();

 private:
  ExchangeMutex* mutex_ = nullptr;
};

}  // namespace vomtel
