// The event control's fetches of the library's event queue, one at a time, on a thread that
// the fetcher owns. A fetch may be held inside the library for seconds (while it waits for a
// server of the gate to come back after every link went down); the host's window loop goes on
// meanwhile and takes the finished fetch when it comes.
//
// Start, Busy, Finished, WaitFinished and Take belong to the host's thread; the thread runs the
// fetch only, and touches nothing of the control's. The destructor ends the thread after the
// fetch under way has returned from the library (a gate closed meanwhile ends it soon).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>

#include "vomtel/vomtel_event.h"

namespace vomtelx {

class EventFetcher {
 public:
  // What a finished fetch gave.
  struct Outcome {
    int result = 0;                // vomtelGetEvent's result
    std::uint64_t tag = 0;         // the tag it was started with
    std::exception_ptr failure;    // set when the fetch threw; the record is then all zero
  };

  EventFetcher() = default;
  ~EventFetcher();
  EventFetcher(const EventFetcher&) = delete;
  EventFetcher& operator=(const EventFetcher&) = delete;

  // Starts a fetch of `gate`'s next event into the fetcher's record (zeroed first), tagged
  // `tag`. Nothing is started while an earlier fetch is under way or not yet taken.
  void Start(int gate, std::uint64_t tag);
  // A fetch is under way (started, not yet finished).
  bool Busy() const;
  // A fetch has finished and waits to be taken.
  bool Finished() const;
  // Waits up to `limit` for the fetch under way to finish; whether one waits to be taken.
  bool WaitFinished(std::chrono::milliseconds limit);
  // The finished fetch's outcome; its record is copied to `record`. The fetcher is free for the
  // next Start. Only when Finished() (a finished fetch stays so until taken).
  Outcome Take(EventData& record);

 private:
  enum class State { kIdle, kRequested, kFetching, kFinished };

  void Loop();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::kIdle;
  bool stop_ = false;
  int gate_ = 0;
  Outcome outcome_;
  EventData record_{};  // the thread's alone while a fetch is under way
  std::thread thread_;  // started by the first Start
};

}  // namespace vomtelx
