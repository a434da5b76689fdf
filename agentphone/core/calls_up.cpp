/*
 * Tracks the calls up on the agent's line as a vector ordered by last report, plus a dial not yet
 * reported, an agent state kept until the calls end, and the id whose clear last ended them. Seen
 * and Dialled add calls; Cleared, LeftAll and Conferenced remove them; ShowsNow stores a state
 * while Up() holds and Ended hands it back once.
 */
#include "agentphone/core/calls_up.h"

#include <algorithm>
#include <utility>

#include "agentphone/core/text_routines.h"

namespace agentphone {
namespace {

// A call whose word is DELIVERED rings at the agent and survives LeftAll and Conferenced.
bool RingsAtAgent(const CallsUp::Call& c) { return c.word == "DELIVERED"; }

}  // namespace

bool IsAgentStateWord(std::string_view word) {
  const std::string w = TrimUpper(word);
  return w == "LOGIN" || w == "LOGOUT" || w == "FAIL" || w == "READY" || w == "NOTREADY" ||
         w == "AFTERCALLWORK";
}

void CallsUp::Seen(int32_t id, std::string_view word, std::string device, std::string number) {
  auto it = std::find_if(calls_.begin(), calls_.end(), [id](const Call& c) { return c.id == id; });
  if (it == calls_.end()) {
    dialled_ = false;  // the dial, once the switch reports it, is this call
  } else {
    calls_.erase(it);  // the call last reported is the latest
  }
  calls_.push_back(Call{id, std::move(device), std::move(number), std::string(word)});
}

void CallsUp::Dialled() { dialled_ = true; }

CallsUp::Clear CallsUp::Cleared(int32_t id) {
  auto it = std::find_if(calls_.begin(), calls_.end(), [id](const Call& c) { return c.id == id; });
  if (it != calls_.end()) {
    calls_.erase(it);
  } else if (dialled_) {
    dialled_ = false;  // the clear of a dial whose other events never came
  } else if (!Up() && ended_ == id) {
    return Clear::kEndedBefore;
  } else {
    return Clear::kNotTracked;
  }
  if (Up()) return Clear::kOthersUp;
  ended_ = id;
  return Clear::kLastOne;
}

CallsUp::Clear CallsUp::LeftAll() {
  const bool wasUp = Up();
  // Ringing calls stay; for example with calls 5 BUSY and 7 DELIVERED, 7 is left and the result is
  // kOthersUp.
  std::erase_if(calls_, [](const Call& c) { return !RingsAtAgent(c); });
  dialled_ = false;
  if (!wasUp) return Clear::kNotTracked;
  return Up() ? Clear::kOthersUp : Clear::kLastOne;
}

void CallsUp::Conferenced(int32_t id, std::string device, std::string number) {
  // With 5 HOLD, 6 BUSY and 7 DELIVERED, Conferenced(6) drops 5 and then Seen moves 6 to the end
  // as CBUSY, leaving 7 and 6.
  std::erase_if(calls_, [id](const Call& c) { return !RingsAtAgent(c) && c.id != id; });
  Seen(id, "CBUSY", std::move(device), std::move(number));
}

bool CallsUp::Ringing(int32_t id) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [id](const Call& c) { return c.id == id && RingsAtAgent(c); });
}

bool CallsUp::Held(int32_t id) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [id](const Call& c) { return c.id == id && c.word == "HOLD"; });
}

const CallsUp::Call* CallsUp::Latest() const { return calls_.empty() ? nullptr : &calls_.back(); }

bool CallsUp::ShowsNow(std::string_view word, int32_t reason) {
  if (!Up()) return true;
  // A later word overwrites the one kept before, so only the last state survives.
  kept_ = KeptState{TrimUpper(word), reason};
  return false;
}

// The kept state is returned once; a second call gives nothing.
std::optional<CallsUp::KeptState> CallsUp::Ended() { return std::exchange(kept_, std::nullopt); }

bool CallsUp::HoldsCallsBack(const KeptState& state) {
  return state.word != "READY" && state.word != "AFTERCALLWORK";
}

void CallsUp::Reset() {
  calls_.clear();
  dialled_ = false;
  kept_.reset();
  ended_.reset();
}

}  // namespace agentphone
