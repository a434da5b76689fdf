/*
 * Builds, numbers, sends and awaits one request on the session its gate had when the exchange was
 * made. The body gets a two-byte number slot in its prefix, which NumberRequest fills with the
 * adapter's next number. SendFrame then frames the body and sends it under the session's exchange
 * lock, and WaitReply or ReadReply take the reply the session's reply policy matches to Awaited().
 * Once taken, the lock is held until Finish or destruction, and a wait that times out marks the
 * request given up, so its late reply is dropped.
 */
#include "vomtel/requests/call/request_exchange.h"

#include <algorithm>
#include <string>

#include "vomtel/core/frame.h"
#include "vomtel/core/logger.h"
#include "vomtel/core/orba_adapter.h"
#include "vomtel/core/session.h"

namespace vomtel {

// Stops at the first text over its limit; an empty list gives kOk.
int CheckTexts(std::initializer_list<TextLimit> limits) {
  for (const TextLimit& limit : limits) {
    if (limit.text.size() > limit.limit) return kTextTooLong;
  }
  return kOk;
}

Stream& PutData16(Stream& body, std::string_view text) {
  // 0xFFFF is the largest size a uint16 length carries: 65535 bytes pass, 65536 mark the body
  // failed and write nothing.
  if (text.size() > 0xFFFF) {
    body.MarkFailed();
    return body;
  }
  return body.PutStr16(SizedString(text));
}

Stream& PutSecretData16(Stream& body, std::string_view text) {
  PutData16(body, text);
  // The range covers only the text, after its two-byte length: a 5-byte password ending a 20-byte
  // body gives the range 15 to 20.
  if (!body.Failed()) body.SetSecret({body.Size() - text.size(), body.Size()});
  return body;
}

RequestExchange::RequestExchange(OrbaAdapter& adapter, int gate)
    : adapter_(adapter),
      gate_(gate),
      session_(adapter.Proxy().FindActive(gate)),
      timings_(session_ ? session_->GetTimings() : adapter.GetTimings()) {}

RequestExchange::~RequestExchange() = default;

std::uint32_t RequestExchange::SessionId() const { return session_ ? session_->SessionId() : 0; }

Stream& RequestExchange::BeginBody() {
  body_ = Stream();
  numbered_ = false;
  // The slot follows the uint32 session id.
  number_offset_ = 4;
  body_.PutU32(SessionId()).PutU16(0);
  return body_;
}

Stream& RequestExchange::BeginAnswerBody(std::uint32_t serverRequestId) {
  body_ = Stream();
  numbered_ = false;
  // Here the slot follows the session id and the server's request id, 4 bytes each.
  number_offset_ = 8;
  body_.PutU32(SessionId()).PutU32(serverRequestId).PutU16(0);
  return body_;
}

int RequestExchange::NumberRequest() {
  if (!session_) return kNoSession;
  // The slot must exist, and the body must leave room for the request head within the stream's
  // capacity.
  if (body_.Failed() || body_.Size() < number_offset_ + 2 ||
      body_.Size() > Stream::kCapacity - kRequestHeadSize) {
    return kTextTooLong;
  }
  number_ = adapter_.NextRequestNumber();
  // Big-endian: number 0x1234 writes 0x12, then 0x34.
  body_.Data()[number_offset_] = static_cast<std::uint8_t>(number_ >> 8);
  body_.Data()[number_offset_ + 1] = static_cast<std::uint8_t>(number_);
  numbered_ = true;
  return kOk;
}

void RequestExchange::Log(std::string_view text) const noexcept {
  if (session_) session_->Logger().Write(text, kLogInfo);
}

bool RequestExchange::LogEnabled() const noexcept {
  return session_ && session_->Logger().Enabled(kLogInfo);
}

void RequestExchange::LogOutcome(std::string_view name, std::int64_t result) const noexcept {
  LogWith([&] { return OutcomeLine(name, result, number_); });
}

int RequestExchange::Send(std::uint8_t cls, std::uint8_t code) {
  return SendFrame(cls, code, true);
}

int RequestExchange::SendWithoutReply(std::uint8_t cls, std::uint8_t code) {
  return SendFrame(cls, code, false);
}

int RequestExchange::SendFrame(std::uint8_t cls, std::uint8_t code, bool awaited) {
  if (!session_) return kNotConnected;
  if (!numbered_) return kInternalError;
  StreamPtr frame = BuildRequestFrame(body_, cls, code, session_->Version(), 0);
  if (frame->Failed()) return kTextTooLong;
  if (!HoldExchange()) return kNoSession;  // the gate is being closed
  cls_ = cls;
  code_ = code;
  // Kept in Awaited() so the reply policy can tell replies that came before this send from later
  // ones.
  sent_after_ = session_->ReplyMark();
  session_->GivenUp().Forget(Awaited());
  bool withdrawn = false;
  const int result = session_->Send(*frame, &withdrawn);
  // A frame not sent in time may still go out whole, unless none of it went out. A request
  // sent without a reply may be answered or not; one awaited is owed its reply.
  if (result == kOk || (result == kTimeout && !withdrawn)) {
    // A frame withdrawn or refused never reached the server, so nothing is owed and nothing is
    // marked.
    if (!awaited) GiveUp(GaveUp::kUnanswered);
    else if (result == kTimeout) GiveUp(GaveUp::kReply);
  }
  return result;
}

bool RequestExchange::HoldExchange() {
  // The lock taken by Send stays held for the waits; a read without a prior Send takes it here.
  if (!lock_.owns_lock()) lock_ = session_->LockExchange();
  return lock_.owns_lock();
}

AwaitedReply RequestExchange::Awaited() const {
  return AwaitedReply{whole_ ? AwaitedReply::Kind::kWhole : AwaitedReply::Kind::kNumbered, cls_,
                      code_, number_, sent_after_};
}

void RequestExchange::GiveUp(GaveUp how) noexcept {
  if (session_) session_->GivenUp().GiveUp(cls_, code_, number_, false, how, whole_);
}

int RequestExchange::WaitReply(std::chrono::milliseconds wait) {
  const int result = ReadReply(reply_, std::chrono::steady_clock::now() + wait);
  if (result != kOk) return result;
  ReadReplyHeader(reply_, result_, echoed_);
  return kOk;
}

int RequestExchange::WaitWholeReply(std::chrono::milliseconds wait) {
  whole_ = true;
  return ReadReply(reply_, std::chrono::steady_clock::now() + wait);
}

int RequestExchange::ReadReply(Stream& out, std::chrono::steady_clock::time_point deadline) {
  if (!session_) return kNotConnected;
  if (!HoldExchange()) return kNoSession;  // the gate is being closed
  // A deadline already past becomes a zero wait.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  bool relinked = false;
  const int result = session_->ReadReply(out, std::max(left, std::chrono::milliseconds(0)),
                                         Awaited(), &relinked);
  // The first frame's wait gives up its reply; a later frame's, the rest of the answer.
  if (result == kTimeout && numbered_ && !relinked) {
    // Only this exchange's own reply_ buffer is the first frame's wait; multi-frame readers pass
    // their own Stream.
    GiveUp(&out == &reply_ ? GaveUp::kReply : GaveUp::kAnswer);
  }
  return result;
}

int RequestExchange::ReadListPacket(Stream& out) {
  if (!session_) return kNotConnected;
  return session_->ReadListPacket(out);
}

void RequestExchange::DiscardListPackets() {
  if (session_) session_->DiscardListPackets();
}

void RequestExchange::Finish() {
  // Safe to call twice or before Send, since it only unlocks a lock that is held.
  if (lock_.owns_lock()) lock_.unlock();
}

}  // namespace vomtel
