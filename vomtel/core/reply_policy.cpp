#include "vomtel/core/reply_policy.h"

#include <algorithm>

#include "vomtel/core/frame.h"

namespace vomtel {
namespace {

std::uint16_t KindOf(std::uint8_t cls, std::uint8_t code) {
  return static_cast<std::uint16_t>(cls << 8 | code);
}

constexpr std::size_t kClassOffset = 3;
constexpr std::size_t kCodeOffset = 4;

ReplyVerdict Late(bool own) { return own ? ReplyVerdict::kLateOwn : ReplyVerdict::kLateRequest; }

}  // namespace

void GivenUpReplies::Numbers::Mark(std::uint16_t kind, std::uint16_t number) noexcept {
  try {
    if (kinds_.empty()) kinds_.resize(kCount);
  } catch (...) {
    return;  // out of memory: a copy of this request's reply is not told by its number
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

bool GivenUpReplies::MayAnswer(const Stream& reply, std::uint8_t cls, std::uint8_t code,
                               bool whole) {
  return reply.At(kClassOffset) == cls && (whole || reply.At(kCodeOffset) == code);
}

void GivenUpReplies::GiveUp(std::uint8_t cls, std::uint8_t code, std::uint16_t number, bool own,
                            GaveUp how, bool whole) noexcept {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!whole) (own ? own_ : requests_).Mark(KindOf(cls, code), number);
  const bool answer = how == GaveUp::kAnswer;
  const bool maybe = how == GaveUp::kUnanswered;
  const auto same = [&](const Owing& o) {
    // The requests sent without a reply of one kind share one record: only how many replies
    // they may still bring counts, and the record stays one however many are sent.
    if (maybe || o.maybe) {
      return maybe && o.maybe && o.cls == cls && o.code == code && o.own == own && o.whole == whole;
    }
    return o.cls == cls && o.code == code && o.number == number && o.own == own;
  };
  if (const auto at = std::find_if(owed_.begin(), owed_.end(), same); at != owed_.end()) {
    at->answer = at->answer || answer;
    if (maybe && at->count < kMaxMaybe) ++at->count;
    return;
  }
  try {
    owed_.push_back(Owing{cls, code, number, own, whole, answer, maybe, 1});
  } catch (...) {
    // Out of memory: the late reply is still dropped by its number where it echoes it.
  }
}

void GivenUpReplies::Forget(const AwaitedReply& request) {
  if (request.kind != AwaitedReply::Kind::kNumbered) return;
  const std::uint16_t kind = KindOf(request.cls, request.code);
  std::lock_guard<std::mutex> lock(mutex_);
  own_.Unmark(kind, request.number);
  requests_.Unmark(kind, request.number);
}

void GivenUpReplies::Account(std::vector<Owing>::iterator at) {
  if (at->answer) return;
  if (at->maybe && --at->count > 0) return;
  owed_.erase(at);
}

void GivenUpReplies::AccountUnanswered(std::uint16_t kind, bool own) {
  const auto of = [&](const Owing& o) {
    return o.maybe && !o.whole && o.own == own && KindOf(o.cls, o.code) == kind;
  };
  if (const auto at = std::find_if(owed_.begin(), owed_.end(), of); at != owed_.end()) Account(at);
}

ReplyVerdict GivenUpReplies::AccountInOrder(const Stream& reply) {
  const auto may = [&](const Owing& o) { return MayAnswer(reply, o.cls, o.code, o.whole); };
  const auto at = std::find_if(owed_.begin(), owed_.end(), may);
  if (at == owed_.end()) return ReplyVerdict::kTake;
  const ReplyVerdict verdict = Late(at->own);
  Account(at);
  return verdict;
}

ReplyVerdict GivenUpReplies::Judge(const Stream& reply, const AwaitedReply& awaited,
                                   bool outOfPlace, bool* couldTake) {
  if (couldTake != nullptr) *couldTake = false;
  const std::uint16_t kind = KindOf(reply.At(kClassOffset), reply.At(kCodeOffset));
  const std::uint16_t number = ReplyNumber(reply);
  const bool numbered = awaited.kind == AwaitedReply::Kind::kNumbered;
  const bool whole = awaited.kind == AwaitedReply::Kind::kWhole;
  const bool request = numbered || whole;
  const bool mine =
      !outOfPlace && (!request || MayAnswer(reply, awaited.cls, awaited.code, whole));
  const auto dropMine = [&](ReplyVerdict verdict) {
    if (mine && couldTake != nullptr) *couldTake = true;
    return verdict;
  };

  std::lock_guard<std::mutex> lock(mutex_);
  // 1. An owed request's reply, told by the number it echoes (an answer read from its first
  //    byte has data there, so it is never told by number).
  for (auto at = owed_.begin(); at != owed_.end(); ++at) {
    if (at->whole || at->maybe || KindOf(at->cls, at->code) != kind || at->number != number) {
      continue;
    }
    const ReplyVerdict verdict = Late(at->own);
    Account(at);
    return dropMine(verdict);
  }
  // 2. A copy of a given-up request's reply, or the reply to a request sent without one (which
  //    accounts for one of them). The waiting request's own number is never marked (Forget).
  for (const bool own : {true, false}) {
    if (!(own ? own_ : requests_).Marked(kind, number)) continue;
    AccountUnanswered(kind, own);
    return dropMine(Late(own));
  }
  // 3. and 4. An owed request that may have sent it comes first.
  if (const ReplyVerdict verdict = AccountInOrder(reply); verdict != ReplyVerdict::kTake) {
    return dropMine(verdict);
  }
  if (!mine) return ReplyVerdict::kOutOfPlace;
  // 5. Nothing owed may have sent it, and it is of the waiting request's class and code. The
  //    server answers in order: the replies of the requests sent before this one have come,
  //    or never will, so nothing before it is owed any more.
  if (request) owed_.clear();
  return ReplyVerdict::kTake;
}

bool GivenUpReplies::IsGivenUp(std::uint16_t number) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return own_.MarkedAny(number) || requests_.MarkedAny(number);
}

std::size_t GivenUpReplies::Owed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::size_t owed = 0;
  for (const Owing& o : owed_) owed += o.count;
  return owed;
}

std::size_t GivenUpReplies::Records() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return owed_.size();
}

void GivenUpReplies::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  own_.Clear();
  requests_.Clear();
  owed_.clear();
}

}  // namespace vomtel
