// Which reply belongs to which waiting request, on one session.
//
// The guarantee: no request ever takes a reply that the server sent for another request. It
// rests on what every server of the protocol does, whatever it echoes at bytes 12-13:
// - a reply carries its request's class and code at bytes 3-4 (the answers read from their
//   first byte carry only the class: their byte 4 on is data);
// - a server answers a request that awaits a reply with one reply (or one answer of several
//   frames), and the requests of one session in the order it got them; a request sent without
//   a reply it may answer or not, in the same order.
// A server that echoes the numbers may also send a late reply twice: the copy is not taken
// either (rule 2).
//
// How it holds. One exchange runs at a time per session (its exchange lock). A request that
// gives up on its reply (its wait ran out, or its send ran out after part of it went out, or it
// stopped reading a multi-frame answer) is owed a reply: that reply may still come. So is a
// request sent without a reply, until its reply comes or a later request's reply shows that it
// will not (the requests of one kind sent so share one record with their count). Every reply
// received is looked at in the order received:
// 1. A reply of an owed request's class and code that echoes its number is that request's:
//    dropped, and the request is no longer owed (an abandoned answer stays owed: more of its
//    frames may come).
// 2. A reply of a class and code and number that a request gave up on before (sent without a
//    reply, or owed and accounted for already) is a copy, or the reply of a request sent
//    without one (which is then no longer owed): dropped.
// 3. A reply the waiting request cannot take (another class or code; received before the
//    request was sent; queued ahead of the reply that echoes its own class, code and number)
//    is not its reply. When it may be an owed request's, it is that request's reply (the
//    oldest such, the server answering in order): dropped, the request no longer owed.
//    Otherwise it is dropped as out of place.
// 4. A reply the waiting request may take, while an owed request may have sent it too, is the
//    owed request's (the server answers in order, so the owed one's comes first, or never):
//    dropped as in 3, whatever number it echoes.
// 5. Otherwise it is the waiting request's reply. As the server answers in order, the requests
//    sent before it have had their replies or never will: nothing is owed any more.
// Nothing here is learnt from what a server echoed: no rule depends on guesses about it.
//
// What a time-out costs. A wait that runs out of time after it dropped a reply that it could
// have taken (rules 2 and 4) may have dropped its own: its reply will never come, and the order
// of the replies can no longer pair its session's requests. The session then opens its link
// again at once, as after a lost link (open, monitor start, every device registered again), and
// what was owed goes with the old link. So a request that gave up (or was sent without a reply)
// fails at most one later request: the next request that awaits a reply, when it may take the
// owed reply's place (the same class and code; the same class when either reads its answer
// from its first byte), and only when the owed reply does not come before that request's own.
// Any other request that takes its reply ends what is owed. Where the server echoes the
// numbers, rule 1 tells the late reply of a request that gave up whenever it comes and nothing
// fails. Only two kinds of request are sent without a reply and share their class and code with
// a request that awaits one (the answers to the server's CPSQ and black-list requests): such an
// answer followed at once by the request of its kind costs that request when the server does
// not answer the answer.
//
// The set is the session's, so a request that gave up on a session whose gate has failed over
// meanwhile still marks its own session. A new connection clears it: no reply of the last one
// can come.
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
    kAny,       // no particular request (the next reply that is not late; the open's)
    kNumbered,  // a numbered request: its class and code, its number at bytes 12-13
    kWhole,     // an answer read from its first byte: its class only, no number to tell it by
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
                 // of another class or code, or queued ahead of the reply echoing its number)
};

// How a request gave up on its reply.
enum class GaveUp : std::uint8_t {
  kUnanswered,  // sent without a reply: the server may answer it or not
  kReply,       // its one reply may still come
  kAnswer,      // it stopped reading an answer of several frames: more of them may come
};

class GivenUpReplies {
 public:
  // `whole`: the request's answer is read from its first byte (known by its class alone).
  // `own`: a session-level request. Out of memory, nothing is remembered (never throws).
  void GiveUp(std::uint8_t cls, std::uint8_t code, std::uint16_t number, bool own, GaveUp how,
              bool whole = false) noexcept;
  // The request is sent (again): a reply echoing its number is awaited, no longer a copy.
  void Forget(const AwaitedReply& request);
  // The verdict on `reply` for the wait for `awaited`; `outOfPlace`: received before the
  // request was sent, or queued ahead of the reply that echoes its number. `couldTake` is set
  // when the reply is dropped though its class and code would let the waiting request take it:
  // a wait that then runs out of time may have dropped its own reply.
  ReplyVerdict Judge(const Stream& reply, const AwaitedReply& awaited, bool outOfPlace = false,
                     bool* couldTake = nullptr);
  // Whether any request with this number has given up.
  bool IsGivenUp(std::uint16_t number) const;
  // The requests whose reply may still come, and the records that hold them (tests).
  std::size_t Owed() const;
  std::size_t Records() const;
  // Forgets everything (a new connection).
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

  // A request whose reply may still come.
  struct Owing {
    std::uint8_t cls;
    std::uint8_t code;
    std::uint16_t number;
    bool own;
    bool whole;   // its reply carries only the class, and data at bytes 12-13
    bool answer;  // frames of an abandoned answer: owed until a later request takes a reply
    bool maybe;   // requests sent without a reply, of one kind: a reply may come or not
    std::uint32_t count;  // how many requests the record stands for (1 unless `maybe`)
  };
  static constexpr std::uint32_t kMaxMaybe = 0xFFFFFFFFu;
  // Whether `reply` may be the reply of a request of this class and code.
  static bool MayAnswer(const Stream& reply, std::uint8_t cls, std::uint8_t code, bool whole);
  // Rule 3 and 4: the oldest owed request `reply` may be the reply of, no longer owed (an
  // answer stays). The verdict, or kTake when there is none.
  ReplyVerdict AccountInOrder(const Stream& reply);
  // One request of the record has had its reply (an answer stays owed).
  void Account(std::vector<Owing>::iterator at);
  // A reply echoing the number of a request sent without a reply: one of its kind is answered.
  void AccountUnanswered(std::uint16_t kind, bool own);

  mutable std::mutex mutex_;
  std::vector<Owing> owed_;  // in the order given up (a few)
  Numbers own_;        // the session's own requests (the session's counter)
  Numbers requests_;   // the adapter's requests (the adapter's counter)
};

}  // namespace vomtel
