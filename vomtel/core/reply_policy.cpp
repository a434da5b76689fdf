#include "vomtel/core/reply_policy.h"

#include <algorithm>

#include "vomtel/core/frame.h"

namespace vomtel {
namespace {

std::uint16_t KindOf(std::uint8_t cls, std::uint8_t code) {
  return static_cast<std::uint16_t>(cls << 8 | code);
}

}  // namespace

GivenUpReplies::Echoes GivenUpReplies::EchoesOf(std::uint16_t kind) const {
  for (const KindEchoes& k : echoes_) {
    if (k.kind == kind) return k.echoes;
  }
  return Echoes::kUnknown;
}

void GivenUpReplies::Learn(std::uint16_t kind, Echoes echoes) {
  for (KindEchoes& k : echoes_) {
    if (k.kind == kind) {
      k.echoes = echoes;
      return;
    }
  }
  try {
    echoes_.push_back(KindEchoes{kind, echoes});
  } catch (...) {
    // Out of memory: the kind stays unknown, its marks looked at.
  }
}

void GivenUpReplies::Numbers::Mark(std::uint16_t kind, std::uint16_t number) noexcept {
  try {
    if (kinds_.empty()) kinds_.resize(kCount);
  } catch (...) {
    return;  // out of memory: this request's late reply will be taken as a reply
  }
  kinds_[number] = kind;
  marked_.set(number);
}

bool GivenUpReplies::Numbers::Marked(std::uint16_t kind, std::uint16_t number) const {
  return marked_.test(number) && kinds_[number] == kind;
}

void GivenUpReplies::Numbers::Unmark(std::uint16_t kind, std::uint16_t number) {
  if (Marked(kind, number)) marked_.reset(number);
}

void GivenUpReplies::GiveUp(std::uint8_t cls, std::uint8_t code, std::uint16_t number, bool own,
                            bool whole) noexcept {
  const std::uint16_t kind = KindOf(cls, code);
  std::lock_guard<std::mutex> lock(mutex_);
  if (!whole) {
    (own ? own_ : requests_).Mark(kind, number);
    return;
  }
  if (std::find(whole_.begin(), whole_.end(), kind) != whole_.end()) return;
  try {
    whole_.push_back(kind);
  } catch (...) {
    // Out of memory: this answer's late reply will be taken as a reply.
  }
}

void GivenUpReplies::Forget(const AwaitedReply& request) {
  const std::uint16_t kind = KindOf(request.cls, request.code);
  std::lock_guard<std::mutex> lock(mutex_);
  dropped_.clear();
  if (request.kind == AwaitedReply::Kind::kWhole) {
    std::erase(whole_, kind);
    return;
  }
  own_.Unmark(kind, request.number);
  requests_.Unmark(kind, request.number);
}

ReplyVerdict GivenUpReplies::Judge(const Stream& reply, const AwaitedReply& awaited,
                                   bool outOfPlace) {
  const std::uint8_t cls = reply.At(3);
  const std::uint8_t code = reply.At(4);
  const std::uint16_t kind = KindOf(cls, code);
  const std::uint16_t number = ReplyNumber(reply);

  std::lock_guard<std::mutex> lock(mutex_);
  const Echoes echoes = EchoesOf(kind);
  const bool byNumber = echoes != Echoes::kOther;
  if (byNumber && own_.Marked(kind, number)) {
    own_.Unmark(kind, number);
    return ReplyVerdict::kLateOwn;
  }
  const bool lateByNumber = byNumber && requests_.Marked(kind, number);
  const bool late =
      lateByNumber || std::find(whole_.begin(), whole_.end(), kind) != whole_.end();
  if (outOfPlace) return late ? ReplyVerdict::kLateRequest : ReplyVerdict::kOutOfPlace;
  switch (awaited.kind) {
    case AwaitedReply::Kind::kNumbered:
      if (number == awaited.number) {
        Learn(kind, Echoes::kOwn);
        return ReplyVerdict::kTake;
      }
      if (!late) Learn(kind, Echoes::kOther);
      break;
    case AwaitedReply::Kind::kWhole:
      // A reply of its own kind is its answer: the number cannot tell it from a late one.
      if (cls == awaited.cls && code == awaited.code) return ReplyVerdict::kTake;
      break;
    case AwaitedReply::Kind::kAny:
      break;
  }
  if (!late) return ReplyVerdict::kTake;
  if (lateByNumber) {
    try {
      dropped_.push_back(Dropped{kind, number});
    } catch (...) {
      // Out of memory: the mark stays until its number is sent again.
    }
  }
  return ReplyVerdict::kLateRequest;
}

void GivenUpReplies::TimedOut() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Dropped& mark : dropped_) {
    if (EchoesOf(mark.kind) == Echoes::kUnknown) requests_.Unmark(mark.kind, mark.number);
  }
  // A kind that seemed to echo may have matched its request's number once by chance (a server
  // that echoes one number): its mark stays this time, and the next such time-out takes it.
  for (const Dropped& mark : dropped_) {
    if (EchoesOf(mark.kind) == Echoes::kOwn) Learn(mark.kind, Echoes::kUnknown);
  }
  dropped_.clear();
}

bool GivenUpReplies::IsGivenUp(std::uint16_t number) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return own_.MarkedAny(number) || requests_.MarkedAny(number);
}

void GivenUpReplies::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  own_.Clear();
  requests_.Clear();
  whole_.clear();
  dropped_.clear();
}

}  // namespace vomtel
