// Which reply belongs to which waiting request, on one session.
//
// One exchange runs at a time per session (its exchange lock), and replies are queued in the
// order the server sends them. A waiting request takes the next reply of its session unless
// that reply is late or out of place:
// - late: the reply of a request of this session that gave up on it (its send timed out after
//   part of it went out, its wait ended in 3013, it was sent without a wait, or it stopped
//   reading a multi-frame answer). A given-up request is known by its class, code and request
//   number; its late reply carries the same class and code (bytes 3-4) and echoes the number
//   (bytes 12-13, ReplyNumber). Every given-up number is kept until a request of that number
//   is sent again (its counter has come round) or the connection ends. A send withdrawn before
//   any of its bytes went out gives nothing up: the server never saw that request.
// - out of place: a reply received before the waiting request was sent, which cannot be its
//   reply; or, for a numbered request, a reply queued ahead of one that echoes its own class,
//   code and number, which is then its reply (a server's duplicate or a reply nobody asked
//   for must not shift every later result by one).
// Both are dropped, each with its log line.
//
// The number tells a late reply only where the server echoes the numbers it was sent, which
// some servers do for some kinds of request (class and code) and not for others. Every reply a
// numbered request takes shows it for the reply's kind: its number is the request's own, or
// another. After one that echoed another number (the last such reply of the kind decides), the
// marks of that kind are not looked at: the next reply is the waiting request's, and a late
// reply that comes while a later request waits, before that one's own, is taken as its reply.
// Otherwise the marks are looked at. Before a kind has taken a reply, a wait that drops replies
// by a mark of that kind and still runs out of time takes that mark away: a server that echoes
// one number to every request of the kind would otherwise fail every later call of it, while
// the replies it drops never show that it does not echo. Such a server's number matches its
// request's once in a while, so a kind seen to echo is not trusted beyond such a wait either:
// the kind is unknown again, and the next one takes the mark away.
//
// - Numbered requests (the session's own monitor start and stop, device add and remove,
//   numbered by the session's counter, and the adapter's requests, numbered by the adapter's)
//   take the next reply that is neither late nor out of place, whatever number it echoes (a
//   server may number its replies otherwise); a reply echoing their own number is theirs.
// - Answers read from their first byte (outbound answers: data, not the number, at bytes
//   12-13) cannot be told by number. Waiting for one, a reply of its own class and code is
//   taken; replies of other requests that gave up are still dropped. Given up, such an
//   answer is known by class and code alone: its late reply is dropped by the other requests.
//
// The set is the session's, so a request that gave up on a session whose gate has failed over
// meanwhile still marks its own session. A new connection clears it: no late reply of the
// last one can come.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "vomtel/core/stream.h"

namespace vomtel {

// The request a reply wait is for.
struct AwaitedReply {
  enum class Kind : std::uint8_t {
    kAny,       // no particular request (the next reply that is not late)
    kNumbered,  // a numbered request: the next reply that is not late, its own always
    kWhole,     // an answer read from its first byte: no number to tell it by
  };
  Kind kind = Kind::kAny;
  std::uint8_t cls = 0;
  std::uint8_t code = 0;
  std::uint16_t number = 0;
  // The session's reply mark (CRecvQueue::ReplyMark) just before the request was sent: the
  // replies brought by the reads up to it were received before the request. 0: no such bound.
  std::uint64_t sentAfter = 0;
};

// What a wait does with the reply it read.
enum class ReplyVerdict : std::uint8_t {
  kTake,         // the waiting request's reply
  kLateOwn,      // late, of one of the session's own requests
  kLateRequest,  // late, of one of the adapter's requests
  kOutOfPlace,   // no request's that gave up, but out of place (received before the request,
                 // or queued ahead of the reply that echoes its number)
};

class GivenUpReplies {
 public:
  // `whole`: the request's answer is read from its first byte (known by class and code).
  // `own`: a session-level request. Out of memory, nothing is remembered (never throws).
  void GiveUp(std::uint8_t cls, std::uint8_t code, std::uint16_t number, bool own,
              bool whole = false) noexcept;
  // The request is sent (again): its reply is awaited, no longer late.
  void Forget(const AwaitedReply& request);
  // The verdict on `reply` for the wait for `awaited`; `outOfPlace` as ReplyVerdict says. A
  // late reply of one of the session's own requests is forgotten once dropped (it has one
  // reply); the others stay, since a multi-frame answer may send several.
  ReplyVerdict Judge(const Stream& reply, const AwaitedReply& awaited, bool outOfPlace = false);
  // The wait of the request sent last ran out of time: the marks that dropped replies in its
  // waits are taken away where their kind's echoes are unknown (their replies may have been its
  // own), and the kind is unknown again where it seemed to echo.
  void TimedOut();
  // Whether any request with this number has given up.
  bool IsGivenUp(std::uint16_t number) const;
  // Forgets every mark (a new connection); what the replies showed of the server stays.
  void Clear();

 private:
  // The given-up requests of one counter, by number: a bit for each of the 65,536 numbers
  // and, once one is marked, the class and code (class << 8 | code) of each marked number.
  class Numbers {
   public:
    // Out of memory, nothing is marked.
    void Mark(std::uint16_t kind, std::uint16_t number) noexcept;
    bool Marked(std::uint16_t kind, std::uint16_t number) const;
    bool MarkedAny(std::uint16_t number) const { return marked_.test(number); }
    void Unmark(std::uint16_t kind, std::uint16_t number);
    void Clear() { marked_.reset(); }

   private:
    static constexpr std::size_t kCount = 65536;  // every 16-bit request number
    std::bitset<kCount> marked_;
    std::vector<std::uint16_t> kinds_;  // empty until the first mark
  };

  // What the replies taken by numbered requests showed of the server, for one kind of reply.
  enum class Echoes : std::uint8_t {
    kUnknown,  // no numbered request has taken a reply of this kind yet
    kOwn,      // the last one echoed its request's number
    kOther,    // the last one echoed another number: the marks of the kind are not looked at
  };
  struct KindEchoes {
    std::uint16_t kind;
    Echoes echoes;
  };
  Echoes EchoesOf(std::uint16_t kind) const;
  void Learn(std::uint16_t kind, Echoes echoes);
  // A mark that dropped a reply in a wait of the request sent last.
  struct Dropped {
    std::uint16_t kind;
    std::uint16_t number;
  };

  mutable std::mutex mutex_;
  std::vector<KindEchoes> echoes_;  // by kind, the kinds that took a reply (a few)
  std::vector<Dropped> dropped_;  // emptied at each send
  Numbers own_;        // the session's own requests (the session's counter)
  Numbers requests_;   // the adapter's requests (the adapter's counter)
  std::vector<std::uint16_t> whole_;  // answers read whole that gave up, by class and code
};

}  // namespace vomtel
