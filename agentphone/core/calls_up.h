// The calls on the agent's line, and the agent state the switch reported while one was up: the
// one place that says whether "a call is up".
//
// Guarantee. Up() holds from the first call the desk learns of (a call the switch reports
// ringing, dialled, answered, held or conferenced, or a dial the desk placed and the switch
// accepted) until the switch has cleared the last of them; the agent's own hang-up leaves its
// call up until the switch reports the clear. Besides those clears only these end a call:
// Reset() (a log-in, the desk's own log-out, every server gone), a transfer the agent made, the
// agent leaving a conference, a ringing call diverted to another extension, and the agent's
// hang-up that the switch refuses as it has no such call (its clear was lost). While Up() holds,
// ShowsNow() keeps every agent state the switch reports (or the desk would show) and Ended()
// hands the last one back once the last call has cleared, so that:
//  - the window shows the calls: no agent-state word reaches the display while a call is up;
//  - a dial request is answered as in a call;
//  - a not ready, log-in or log-off kept meanwhile is shown at the end in place of the ready or
//    after-call work that the end of a call sends (a ready or after-call work kept leaves the
//    end to the automatic-ready box, as an end without one).
// The main window's core routes every state word through ShowsNow() and asks Up() before it
// dials or sends a state of its own; nothing else keeps a copy of these facts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace agentphone {

class CallsUp {
 public:
  // A call the switch reported: its id, the device and number the window showed with it, and the
  // call word ("DELIVERED", "BUSY", "HOLD", ...) that shows it again.
  struct Call {
    int32_t id = 0;
    std::string device;
    std::string number;
    std::string word;
  };

  // An agent state kept for the end of the calls: its word and, for "NOTREADY", the reason.
  struct KeptState {
    std::string word;
    int32_t reason = 0;
  };

  // What a clear left.
  enum class Clear {
    kOthersUp,     // the call is gone, another is still up
    kLastOne,      // it was the last call up: the calls have ended
    kEndedBefore,  // the call whose clear ended the calls, reported cleared again
    kNotTracked,   // no call up had this id (nothing changed)
  };

  bool Up() const { return dialled_ || !calls_.empty(); }

  // The switch reported call `id` (any call event): added, or its word, device and number
  // updated; a dial placed and not yet reported becomes this call.
  void Seen(int32_t id, std::string_view word, std::string device, std::string number);
  // The desk placed a call: up until the switch reports and clears it.
  void Dialled();

  // Call `id` cleared.
  Clear Cleared(int32_t id);
  // The calls ended by another party's clear and the window showed nothing of it: a later clear
  // of the agent's own connection of that call is the end of the call after all.
  void EndNotShown() { ended_.reset(); }
  // Every call except those ringing at the agent has ended for the agent (a transfer it made,
  // a conference it left); kLastOne when nothing is left up.
  Clear LeftAll();
  // The calls became one conference call `id` (calls ringing at the agent stay apart).
  void Conferenced(int32_t id, std::string device, std::string number);

  // Whether call `id` is up and rings at the agent, not yet answered.
  bool Ringing(int32_t id) const;
  // Whether call `id` is up and on hold at the agent.
  bool Held(int32_t id) const;

  // The most recent call still up (null when none).
  const Call* Latest() const;

  // An agent-state word about to be shown: true when the window may show it now; otherwise a
  // call is up and the word is kept for the end (the last one kept wins).
  bool ShowsNow(std::string_view word, int32_t reason);
  // The state kept during the calls that have just ended, and forgets it.
  std::optional<KeptState> Ended();

  // Whether a kept state stands in for the ready or after-call work of a call's end.
  static bool HoldsCallsBack(const KeptState& state);

  // Forgets the calls and the kept state.
  void Reset();

 private:
  std::vector<Call> calls_;  // oldest first
  bool dialled_ = false;
  std::optional<KeptState> kept_;
  std::optional<int32_t> ended_;  // the call whose clear ended the calls last
};

// Agent-state words of the state display (as opposed to the call words).
bool IsAgentStateWord(std::string_view word);

}  // namespace agentphone
