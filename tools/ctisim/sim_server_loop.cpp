// The server thread of SimServer: accepting, reading and answering requests, writing what
// is due on each connection.
#include "tools/ctisim/sim_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <cerrno>
#include <cstdio>

#include "tools/ctisim/envelope.h"
#include "tools/ctisim/sim_connection.h"

namespace ctisim {

using Clock = std::chrono::steady_clock;

// Turns one reply into a Batch of pieces cut by shape.chunks and appends it to conn.waiting;
// WriteDue sends it once it is due. Example: 10 bytes with chunks {4, 0, 3} give pieces of 4 and 3
// bytes, skipping the zero chunk, and the 3 bytes left form a last piece; each piece after the
// first waits chunk_gap. Empty bytes give a batch with no pieces, which WriteDue finishes at once,
// closing if close_after is set.
void SimServer::QueueOn(Connection& conn, Bytes bytes, const SendShape& shape, bool close_after) {
  Batch batch;
  batch.due = Clock::now() + shape.delay;
  // With in_order, a batch is never due before one already queued on this connection, so a short
  // delay cannot overtake a long one; last_due keeps the latest due time queued so far.
  if (shape.in_order && batch.due < conn.last_due) batch.due = conn.last_due;
  conn.last_due = std::max(conn.last_due, batch.due);
  // seq breaks ties between batches due at the same instant, so WriteDue takes them in the order
  // they were queued.
  batch.seq = next_seq_++;
  batch.close_after = close_after;
  std::size_t at = 0;
  for (std::size_t chunk : shape.chunks) {
    if (at >= bytes.size()) break;
    if (chunk == 0) continue;
    const std::size_t n = std::min(chunk, bytes.size() - at);
    Piece piece;
    piece.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
    piece.gap_before = batch.pieces.empty() ? Millis{0} : shape.chunk_gap;
    batch.pieces.push_back(std::move(piece));
    at += n;
  }
  // Bytes beyond the sum of the chunks form one last piece; with no chunks at all, that is the
  // whole reply.
  if (at < bytes.size()) {
    Piece piece;
    piece.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
    piece.gap_before = batch.pieces.empty() ? Millis{0} : shape.chunk_gap;
    batch.pieces.push_back(std::move(piece));
  }
  conn.waiting.push_back(std::move(batch));
}

// An unknown id is ignored, so a second close is harmless. An abortive close sets linger on with a
// zero time, so the close resets the connection instead of ending it in order. Erasing destroys
// the Connection, so a caller must not use its reference afterwards.
void SimServer::CloseLocked(int id, bool abortive) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  if (abortive) {
    linger lg{1, 0};
    ::setsockopt(it->second->fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
  }
  ::close(it->second->fd);
  connections_.erase(it);
  changed_.notify_all();
}

// --- The server thread --------------------------------------------------------------------

void SimServer::AcceptLocked() {
  // Takes every pending connection in one pass; the loop ends when accept fails, e.g. EAGAIN on
  // the non-blocking listener.
  while (listen_fd_ >= 0) {
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // EAGAIN, or an error that the next pass meets again
    }
    ++accepted_;
    // kCloseAtOnce still counts the connection in accepted_, so the client's connect succeeds and
    // is then closed.
    if (accept_mode_ == AcceptMode::kCloseAtOnce) {
      ::close(fd);
      continue;
    }
    // TCP_NODELAY lets each piece go out as written instead of waiting to merge with the next,
    // which keeps chunk gaps visible to the client.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto conn = std::make_unique<Connection>();
    conn->id = next_id_++;
    conn->fd = fd;
    connections_[conn->id] = std::move(conn);
  }
  changed_.notify_all();
}

// Gives the time this connection next has something to write, for the poll timeout. It is nullopt
// while the current batch waits for the socket to drain, since POLLOUT wakes the loop then.
// Otherwise it is the ready time of the current batch's next piece, or the earliest due time among
// waiting batches.
std::optional<Clock::time_point> SimServer::NextWake(const Connection& conn) const {
  if (conn.current) {
    if (conn.blocked) return std::nullopt;
    return conn.current->piece_ready;
  }
  std::optional<Clock::time_point> next;
  for (const Batch& b : conn.waiting) {
    if (!next || b.due < *next) next = b.due;
  }
  return next;
}

// Sends whatever is due at now, one batch at a time, and loops until nothing more is due. Returns
// false once it has closed the connection, after a send error or a close_after batch; conn must
// not be touched then.
bool SimServer::WriteDue(Connection& conn, Clock::time_point now) {
  for (;;) {
    if (!conn.current) {
      // waiting is not sorted, so the whole list is scanned for the earliest batch already due;
      // equal due times go to the lower seq.
      auto best = conn.waiting.end();
      for (auto it = conn.waiting.begin(); it != conn.waiting.end(); ++it) {
        if (it->due > now) continue;
        if (best == conn.waiting.end() || it->due < best->due ||
            (it->due == best->due && it->seq < best->seq)) {
          best = it;
        }
      }
      if (best == conn.waiting.end()) return true;
      conn.current = std::move(*best);
      conn.waiting.erase(best);
      conn.current->piece_ready = now;
    }
    Batch& batch = *conn.current;
    while (batch.next < batch.pieces.size()) {
      if (batch.piece_ready > now) return true;
      Piece& piece = batch.pieces[batch.next];
      while (piece.sent < piece.bytes.size()) {
        const ssize_t n = ::send(conn.fd, piece.bytes.data() + piece.sent,
                                 piece.bytes.size() - piece.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
          if (errno == EINTR) continue;
          // A full socket buffer keeps the progress in piece.sent and marks the connection
          // blocked. Run then polls it for POLLOUT and sending resumes at the same byte.
          if (errno == EAGAIN || errno == EWOULDBLOCK) {
            conn.blocked = true;
            return true;
          }
          CloseLocked(conn.id, false);
          return false;
        }
        piece.sent += static_cast<std::size_t>(n);
      }
      conn.blocked = false;
      ++batch.next;
      if (batch.next < batch.pieces.size()) {
        // Gaps are counted from when the previous piece finished. Example: with a 50 ms gap,
        // piece_ready is now + 50 ms, the next check returns, and NextWake reports that time.
        batch.piece_ready = now + batch.pieces[batch.next].gap_before;
      }
    }
    // After the last piece the outer loop looks for another due batch, so several due batches go
    // out in one call.
    const bool close = batch.close_after;
    conn.current.reset();
    if (close) {
      CloseLocked(conn.id, false);
      return false;
    }
  }
}

// Reads once per call. When paced it reads at most read_pace_bytes_, capped at the buffer, and Run
// stops watching for input until next_read. A recv of 0 is the peer's close; errors other than
// would-block or EINTR also close.
void SimServer::ServeReadable(Connection& conn, std::unique_lock<std::mutex>& lock) {
  const int id = conn.id;
  std::uint8_t buffer[65536];
  const std::size_t most = Paced() ? std::min(read_pace_bytes_, sizeof buffer) : sizeof buffer;
  const ssize_t n = ::recv(conn.fd, buffer, most, MSG_DONTWAIT);
  if (n == 0) {
    CloseLocked(id, false);
    return;
  }
  if (n < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) CloseLocked(id, false);
    return;
  }
  if (Paced()) conn.next_read = Clock::now() + read_pace_period_;
  // junk_ grows by what the decoder skipped during this feed, the difference in its running total.
  const std::size_t skipped_before = conn.decoder.skipped();
  conn.decoder.Feed(buffer, static_cast<std::size_t>(n));
  std::vector<Bytes> frames;
  while (auto frame = conn.decoder.Next()) frames.push_back(std::move(*frame));
  junk_ += conn.decoder.skipped() - skipped_before;
  // The connection may be closed by a hook from here on: only its id is used.
  for (Bytes& frame : frames) HandleFrame(id, std::move(frame), lock);
  // The answers go out now rather than at the top of the next round.
  if (frames.empty()) return;
  // The connection is looked up again by id since it may be gone; a blocked one waits for POLLOUT
  // instead.
  auto it = connections_.find(id);
  if (it != connections_.end() && !it->second->blocked) WriteDue(*it->second, Clock::now());
}

// An envelope frame is opened first; a frame that fails to open or decode only counts as junk and
// gets no answer. Each callback is copied and run with the lock released, so it may call into the
// server. An exception it throws is printed and does not stop the answer.
void SimServer::HandleFrame(int conn_id, Bytes frame, std::unique_lock<std::mutex>& lock) {
  bool enciphered = false;
  if (!frame.empty() && frame[0] == kEnvelope) {
    std::optional<Bytes> opened = OpenEnvelope(frame);
    if (!opened) {
      ++junk_;
      return;
    }
    frame = std::move(*opened);
    enciphered = true;
  }
  std::optional<Request> request = DecodeRequest(frame);
  if (!request) {
    ++junk_;
    return;
  }
  request->connection = conn_id;
  request->enciphered = enciphered;
  request->received_at = Clock::now();
  received_.push_back(*request);
  changed_.notify_all();
  if (observer_) {
    auto observer = observer_;
    lock.unlock();
    try {
      observer(*request);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "ctisim: request observer threw: %s\n", e.what());
    }
    lock.lock();
  }
  Answer(*request, lock);
  if (answered_) {
    auto answered = answered_;
    lock.unlock();
    try {
      answered(*request);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "ctisim: answer observer threw: %s\n", e.what());
    }
    lock.lock();
  }
}

// silent_ sends nothing, not even a drop. A hook's frames replace the built answer, withhold sends
// none, and frames are sealed when an envelope nonce is set. The connection is looked up only
// after the hook, since it may close while the lock is released.
void SimServer::Answer(const Request& request, std::unique_lock<std::mutex>& lock) {
  if (silent_) return;
  ReplyRule rule = RuleFor(request);
  std::vector<Bytes> frames;
  if (rule.hook) {
    auto hook = rule.hook;
    lock.unlock();
    try {
      frames = hook(request);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "ctisim: reply hook threw, no answer: %s\n", e.what());
    }
    lock.lock();
  } else if (!rule.withhold) {
    frames = BuildAnswer(request, rule, options_.open);
  }
  if (envelope_nonce_) {
    for (Bytes& f : frames) f = SealIfAsked(std::move(f));
  }
  auto it = connections_.find(request.connection);
  if (it == connections_.end()) return;
  if (frames.empty()) {
    // With no frames, drop_after still queues an empty batch, so the close follows earlier batches
    // and the shape's delay.
    if (rule.drop_after) QueueOn(*it->second, Bytes{}, rule.shape, true);
    return;
  }
  // Example: three frames with a 20 ms gap and no chunks become one batch of three pieces, each 20
  // ms after the one before. With a zero gap or with chunks, the frames are joined and cut by the
  // chunks.
  if (rule.gap.count() == 0 || !rule.shape.chunks.empty()) {
    Bytes all;
    for (const Bytes& f : frames) all.insert(all.end(), f.begin(), f.end());
    QueueOn(*it->second, std::move(all), rule.shape, rule.drop_after);
    return;
  }
  // One frame a piece, `gap` apart, going out as one batch.
  QueueOn(*it->second, std::move(frames.front()), rule.shape, rule.drop_after);
  // QueueOn has just appended this batch, so back() is it; the frames share its due time and
  // close_after.
  Batch& batch = it->second->waiting.back();
  for (std::size_t i = 1; i < frames.size(); ++i) {
    Piece piece;
    piece.bytes = std::move(frames[i]);
    piece.gap_before = rule.gap;
    batch.pieces.push_back(std::move(piece));
  }
}

// Each round runs posted tasks, queues keep-alive beats and writes what is due, then polls until
// input or the next wake time. ids maps each pollfd: 0 is the wake fd, -1 the listener, and any
// other value a connection id.
void SimServer::Run() {
  std::unique_lock<std::mutex> lock(mu_);
  std::vector<pollfd> fds;
  std::vector<int> ids;
  while (!stopping_) {
    if (!loop_tasks_.empty()) {
      std::vector<std::function<void()>> tasks;
      tasks.swap(loop_tasks_);
      for (auto& task : tasks) task();
      tasks_done_ += tasks.size();
      changed_.notify_all();
    }

    const Clock::time_point now = Clock::now();
    if (keep_alive_.count() > 0 && now >= next_keep_alive_) {
      next_keep_alive_ = now + keep_alive_;
      const Bytes beat = SealIfAsked(EventFrame(0, {}));
      for (auto& entry : connections_) QueueOn(*entry.second, beat, SendShape{}, false);
    }
    for (auto it = connections_.begin(); it != connections_.end();) {
      Connection& conn = *it->second;
      // The iterator moves on before the call because WriteDue may erase this connection.
      ++it;  // WriteDue may erase the connection
      WriteDue(conn, now);
    }
    changed_.notify_all();

    fds.clear();
    ids.clear();
    fds.push_back({wake_fd_, POLLIN, 0});
    ids.push_back(0);
    // kLeavePending never polls the listener, so new connections wait unaccepted in the backlog.
    if (listen_fd_ >= 0 && accept_mode_ != AcceptMode::kLeavePending) {
      fds.push_back({listen_fd_, POLLIN, 0});
      ids.push_back(-1);
    }
    std::optional<Clock::time_point> wake_at;
    if (keep_alive_.count() > 0) wake_at = next_keep_alive_;
    const Clock::time_point polled = Clock::now();
    for (const auto& [id, conn] : connections_) {
      // Under a read pace a connection that has read its share is not watched for input until
      // its next read (a reset or hang-up is still reported).
      const bool may_read = !Paced() || polled >= conn->next_read;
      const short events =
          static_cast<short>((may_read ? POLLIN : 0) | (conn->blocked ? POLLOUT : 0));
      fds.push_back({conn->fd, events, 0});
      ids.push_back(id);
      if (auto next = NextWake(*conn); next && (!wake_at || *next < *wake_at)) wake_at = next;
      // A paced connection not watched for input must still wake the loop at next_read, or its
      // reading would never resume.
      if (!may_read && (!wake_at || conn->next_read < *wake_at)) wake_at = conn->next_read;
    }
    timespec ts{};
    timespec* timeout = nullptr;
    if (wake_at) {
      // A wake time already past gives a zero timeout, so ppoll returns at once; with no wake time
      // ppoll waits for a descriptor.
      const auto wait = std::max(Clock::duration::zero(), *wake_at - Clock::now());
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
      ts.tv_sec = static_cast<time_t>(ns / 1000000000);
      ts.tv_nsec = static_cast<long>(ns % 1000000000);
      timeout = &ts;
    }

    // The lock is released across ppoll so other threads can take mu_ while the loop waits.
    lock.unlock();
    const int ready = ::ppoll(fds.data(), fds.size(), timeout, nullptr);
    // A flood of input makes every poll return at once: let a public call waiting for the lock
    // have it between two rounds, or a test's wait could starve. With no call in progress the
    // round goes on at once.
    if (callers_.load() > 0) std::this_thread::yield();
    lock.lock();
    if (stopping_) break;
    if (ready <= 0) continue;

    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      if (ids[i] == 0) {
        std::uint64_t count = 0;
        // Draining the wake fd's count keeps the next poll from returning at once for it.
        [[maybe_unused]] const ssize_t n = ::read(wake_fd_, &count, sizeof count);
      } else if (ids[i] == -1) {
        // The descriptor is compared because the listener may have been closed or replaced while
        // the lock was released.
        if (listen_fd_ == fds[i].fd && accept_mode_ != AcceptMode::kLeavePending) AcceptLocked();
      } else {
        auto it = connections_.find(ids[i]);
        // A connection closed earlier in this round, for example by a hook, is skipped.
        if (it == connections_.end()) continue;
        // POLLOUT clears blocked, so the next round's WriteDue resumes sending.
        if (fds[i].revents & POLLOUT) it->second->blocked = false;
        // Hang-ups and errors also go to ServeReadable, where recv returns 0 or fails and the
        // connection is closed.
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) ServeReadable(*it->second, lock);
      }
    }
  }
  while (!connections_.empty()) CloseLocked(connections_.begin()->first, false);
  if (listen_fd_ >= 0) ::close(listen_fd_);
  listen_fd_ = -1;
  if (reserved_fd_ >= 0) ::close(reserved_fd_);
  reserved_fd_ = -1;
  // Every posted task counts as done, including any left unrun in loop_tasks_, so threads waiting
  // for them can return.
  tasks_done_ = tasks_posted_;
  changed_.notify_all();
}

}  // namespace ctisim
