/*
 * Plays the switch behind the desk. A hook on each call-control request code answers with the
 * plain reply and, while the switch plays, appends the events a switch would send, keeping track
 * of the current, held, consulted and waiting calls. The Push methods send events on the test's
 * own initiative, and the queries decode the requests the sim has received. One mutex guards the
 * call slots, the flags, the id counter, the kept state and the version byte that each answer
 * refreshes; frames are built under it and sent after it is released.
 */
#include "tests/e2e/harness/desk_server.h"

#include <algorithm>

namespace desk {
namespace {

// Every hooked request and every decoded agent-state request has this class.
constexpr std::uint8_t kCallClass = 0x41;

// The switch's answer to a request that names a call it does not have.
std::vector<ctisim::Bytes> Refused(const ctisim::Request& r) {
  // The result kNoSuchCall with no events. Callers assign it to the whole answer, dropping the
  // plain reply and any events.
  ctisim::ReplyRule refused;
  refused.result = kNoSuchCall;
  return ctisim::BuildAnswer(r, refused, {});
}
// Only these codes get the Answer hook.
constexpr std::uint8_t kSwitchCodes[] = {
    kAgentStateCode, kMakeCallCode,     kAnswerCode,   kClearCode,      kHoldCode,
    kRetrieveCode,   kConsultationCode, kTransferCode, kConferenceCode, kReconnectCode};

}  // namespace

// Fields are read in wire order. A frame too short for them fails f.ok() and yields nothing, as
// does any other class or code.
std::optional<AgentStateRequest> DecodeAgentState(const ctisim::Request& r) {
  if (r.cls != kCallClass || r.code != kAgentStateCode) return std::nullopt;
  ctisim::FrameReader f = r.Fields();
  AgentStateRequest a;
  a.dn = f.GetStr8();
  a.mode = f.GetU8();
  a.agentId = f.GetStr8();
  a.agentGroup = f.GetStr8();
  a.agentPart = f.GetStr8();
  a.reason = f.GetU8();
  a.workMode = f.GetU8();
  a.connection = r.connection;
  if (!f.ok()) return std::nullopt;
  return a;
}

// A dial skips the calling number and returns the next text. A consultation skips the active call
// id and its device. Any other code yields an empty number.
std::string CalledNumber(const ctisim::Request& r) {
  ctisim::FrameReader f = r.Fields();
  if (r.code == kMakeCallCode) {
    f.GetStr8();  // calling
    return f.GetStr8();
  }
  if (r.code == kConsultationCode) {
    f.GetU32();   // active call
    f.GetStr8();  // its device
    return f.GetStr8();
  }
  return {};
}

DeskServer::DeskServer(std::string agentDn, ctisim::SimOptions options)
    : dn_(std::move(agentDn)), sim_(std::make_unique<ctisim::SimServer>(std::move(options))) {
  InstallRules();
}

DeskServer::~DeskServer() { sim_->Stop(); }

void DeskServer::InstallRules() {
  for (std::uint8_t code : kSwitchCodes) {
    ctisim::ReplyRule rule;
    // The hook captures this, so the sim must not run it once this DeskServer is gone.
    rule.hook = [this](const ctisim::Request& r) { return Answer(r); };
    sim_->SetRule(kCallClass, code, rule);
  }
}

void DeskServer::PlaySwitch(bool on) {
  std::lock_guard<std::mutex> lock(mu_);
  play_ = on;
}

void DeskServer::EndDialledCalls(bool on) {
  std::lock_guard<std::mutex> lock(mu_);
  endDialled_ = on;
}

void DeskServer::HoldClears(bool on) {
  std::lock_guard<std::mutex> lock(mu_);
  holdClears_ = on;
}

void DeskServer::SilentDials(bool on) {
  std::lock_guard<std::mutex> lock(mu_);
  silentDials_ = on;
}

void DeskServer::KeepStatesForTheCallsEnd(bool on) {
  std::lock_guard<std::mutex> lock(mu_);
  keepStates_ = on;
}

// Callers hold mu_. Ids only grow, and a slot id of 0 means no call.
std::uint32_t DeskServer::NextId() { return ++nextId_; }

// Stamps each event with the agent's extension and the version byte of the last request, so event
// layouts follow the client's version. It takes a copy, so the caller's event is unchanged.
ctisim::Bytes DeskServer::EventFrameOf(CallEvent e) const {
  e.monitored = dn_;
  e.version = version_;
  return ctisim::EventFrame(e.code, CallEventBody(e));
}

std::vector<ctisim::Bytes> DeskServer::Answer(const ctisim::Request& r) {
  // The plain reply comes first and the events follow it in the same answer, unless a refusal
  // replaces the whole answer.
  std::vector<ctisim::Bytes> out = ctisim::BuildAnswer(r, ctisim::ReplyRule{}, {});
  std::lock_guard<std::mutex> lock(mu_);
  // The version is recorded even while the switch does not play.
  version_ = r.version;
  if (!play_) return out;
  auto event = [&](CallEvent e) { out.push_back(EventFrameOf(std::move(e))); };
  switch (r.code) {
    case kAgentStateCode: {
      const std::optional<AgentStateRequest> a = DecodeAgentState(r);
      // Modes outside 0-5, or a request that does not decode, get the reply alone.
      if (!a || a->mode < 0 || a->mode > 5) break;
      AgentStateEvent e;
      e.mode = a->mode;
      e.monitored = a->dn;
      e.agentId = a->agentId;
      e.agentGroup = a->agentGroup;
      e.reason = static_cast<std::uint8_t>(a->reason);
      ctisim::Bytes state = ctisim::EventFrame(AgentStateCode(a->mode), AgentStateBody(e));
      const bool inCall = current_.id != 0 || held_.id != 0 || waiting_.id != 0;
      // With keepStates_ on, a mode of 2 or more during a call is held back and sent after the
      // clear of the current call once nothing is held. A second such request replaces the one
      // kept.
      if (keepStates_ && inCall && a->mode > 1) {  // neither log-in (0) nor log-out (1)
        keptState_ = std::move(state);
      } else {
        out.push_back(std::move(state));
      }
      break;
    }
    case kMakeCallCode: {
      // The dial gets its reply but no events and no call slot.
      if (silentDials_) break;
      // The call's number id equals its call id, so CurrentCall returns the id the desk reports
      // for the call.
      current_ = {NextId(), CalledNumber(r)};
      event(CallEvent::Of(kOriginated, current_.id).Other(current_.other).Called(current_.other));
      event(CallEvent::Of(kEstablished, current_.id)
                .Other(current_.other)
                .Called(current_.other)
                .Cnid(current_.id));
      // The dialled call clears in the same answer and the slot empties, so CurrentCall returns 0.
      if (endDialled_) {
        event(CallEvent::Of(kConnectionCleared, current_.id).Other(dn_));
        current_ = {};
      }
      break;
    }
    case kAnswerCode:
      // Answers whatever call is current, even none (id 0), and changes no slot.
      event(CallEvent::Of(kEstablished, current_.id)
                .Other(current_.other)
                .Called(dn_)
                .Cnid(current_.id));
      break;
    case kHoldCode:
      // current_ is left as it is, so current_ and held_ name the same call until a retrieve or a
      // clear.
      held_ = current_;
      event(CallEvent::Of(kHeld, held_.id).Other(held_.other));
      break;
    case kRetrieveCode:
      // Retrieving any id but the held one, or retrieving when nothing is held, is refused.
      if (r.Fields().GetU32() != held_.id || held_.id == 0) {
        out = Refused(r);
        break;
      }
      current_ = held_;
      held_ = {};
      event(CallEvent::Of(kRetrieved, current_.id).Other(current_.other));
      break;
    case kClearCode: {
      ctisim::FrameReader f = r.Fields();
      const std::uint32_t named = f.GetU32();
      // An id of 0 or one no slot holds is refused. A known held or consulted id passes and then
      // clears the current call below: with call 3 current and 2 held, a clear naming 2 sends
      // cleared for 3.
      if (named == 0 || (named != current_.id && named != held_.id && named != consult_.id &&
                         named != waiting_.id)) {
        out = Refused(r);
        break;
      }
      // Clearing the waiting call empties only its slot.
      if (named == waiting_.id) {
        event(CallEvent::Of(kConnectionCleared, waiting_.id).Other(dn_));
        waiting_ = {};
        break;
      }
      // The clear gets its reply, but no event is sent and the slots stay.
      if (holdClears_) break;
      event(CallEvent::Of(kConnectionCleared, current_.id).Other(dn_));
      current_ = {};
      // The kept state follows the cleared event only when nothing is held; with a call on hold it
      // stays kept.
      if (keptState_ && held_.id == 0) {
        out.push_back(std::move(*keptState_));
        keptState_.reset();
      }
      break;
    }
    case kConsultationCode: {
      // The active call goes on hold at the switch and the new call rings at the destination.
      held_ = current_;
      consult_ = {NextId(), CalledNumber(r)};
      event(CallEvent::Of(kHeld, held_.id).Other(held_.other));
      event(CallEvent::Of(kOriginated, consult_.id).Other(consult_.other).Called(consult_.other));
      event(CallEvent::Of(kDelivered, consult_.id).Other(consult_.other).Called(consult_.other));
      event(CallEvent::Of(kEstablished, consult_.id)
                .Other(consult_.other)
                .Called(consult_.other)
                .Cnid(consult_.id));
      break;
    }
    case kTransferCode:
      // The agent leaves: the held caller and the consulted party are joined.
      event(CallEvent::Of(kTransferred, consult_.id)
                .OldIds(held_.id, consult_.id)
                .Other(held_.other)
                .Third(dn_));
      // With every slot empty, the agent has no call left.
      current_ = held_ = consult_ = {};
      break;
    case kConferenceCode:
      event(CallEvent::Of(kConferenced, consult_.id)
                .OldIds(held_.id, consult_.id)
                .Other(held_.other)
                .Third(consult_.other));
      // consult_ keeps its id, so a later clear naming it still passes the check.
      current_ = consult_;
      held_ = {};
      break;
    case kReconnectCode:
      // Ends the consultation and takes back the held call as current.
      event(CallEvent::Of(kConnectionCleared, consult_.id).Other(consult_.other));
      event(CallEvent::Of(kRetrieved, held_.id).Other(held_.other));
      current_ = held_;
      held_ = consult_ = {};
      break;
    default:
      break;
  }
  return out;
}

// Builds the frame under the lock, sends it after the lock is released, and returns what Send
// returns.
int DeskServer::Push(CallEvent e) {
  ctisim::Bytes frame;
  {
    std::lock_guard<std::mutex> lock(mu_);
    frame = EventFrameOf(std::move(e));
  }
  return sim_->Send(std::move(frame));
}

// All frames go out back to back in one Send.
int DeskServer::PushAll(const std::vector<CallEvent>& events) {
  ctisim::Bytes frames;
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (const CallEvent& e : events) {
      const ctisim::Bytes f = EventFrameOf(e);
      frames.insert(frames.end(), f.begin(), f.end());
    }
  }
  return sim_->Send(std::move(frames));
}

int DeskServer::PushAgentState(int mode, std::uint8_t reason) {
  // No lock is taken: only dn_ is read, and agent-state bodies do not use the version byte.
  AgentStateEvent e;
  e.mode = mode;
  e.monitored = dn_;
  e.reason = reason;
  return sim_->Send(ctisim::EventFrame(AgentStateCode(mode), AgentStateBody(e)));
}

// Makes the caller's call current under a new id, so later answer, hold and clear requests act on
// it, and returns that id.
std::uint32_t DeskServer::PushDelivered(const std::string& caller, const std::string& uei,
                                        std::optional<std::uint32_t> queue) {
  ctisim::Bytes frame;
  std::uint32_t id;
  {
    std::lock_guard<std::mutex> lock(mu_);
    current_ = {NextId(), caller};
    id = current_.id;
    frame =
        EventFrameOf(CallEvent::Of(kDelivered, id).Other(caller).Called(dn_).Uei(uei).Queue(queue));
  }
  sim_->Send(std::move(frame));
  return id;
}

// Puts a second ringing call in waiting_ and leaves current_ as it is.
std::uint32_t DeskServer::PushWaiting(const std::string& caller) {
  ctisim::Bytes frame;
  std::uint32_t id;
  {
    std::lock_guard<std::mutex> lock(mu_);
    waiting_ = {NextId(), caller};
    id = waiting_.id;
    frame = EventFrameOf(CallEvent::Of(kDelivered, id).Other(caller).Called(dn_));
  }
  sim_->Send(std::move(frame));
  return id;
}

// The number id is passed in and may differ from the current call's id.
int DeskServer::PushEstablished(std::uint32_t cnid) {
  ctisim::Bytes frame;
  {
    std::lock_guard<std::mutex> lock(mu_);
    frame = EventFrameOf(
        CallEvent::Of(kEstablished, current_.id).Other(current_.other).Called(dn_).Cnid(cnid));
  }
  return sim_->Send(std::move(frame));
}

// Only the current slot empties; held and consulted calls stay.
int DeskServer::PushCleared() {
  ctisim::Bytes frame;
  {
    std::lock_guard<std::mutex> lock(mu_);
    frame = EventFrameOf(CallEvent::Of(kConnectionCleared, current_.id).Other(dn_));
    current_ = {};
  }
  return sim_->Send(std::move(frame));
}

// Empties the current slot without sending any event.
void DeskServer::ClearUnseen() {
  std::lock_guard<std::mutex> lock(mu_);
  current_ = {};
}

// Both endings send the waiting call's event and empty its slot.
int DeskServer::AbandonWaiting() { return EndWaiting(kConnectionCleared); }

int DeskServer::DivertWaiting() { return EndWaiting(kDiverted); }

int DeskServer::HeldPartyHangsUp() {
  ctisim::Bytes frame;
  {
    std::lock_guard<std::mutex> lock(mu_);
    frame = EventFrameOf(CallEvent::Of(kConnectionCleared, held_.id).Other(held_.other));
    // After a plain hold, current and held name the same call, so the consulted call becomes
    // current; otherwise the current call stays.
    if (current_.id == held_.id) {
      current_ = consult_;
      consult_ = {};
    }
    held_ = {};
  }
  return sim_->Send(std::move(frame));
}

int DeskServer::EndWaiting(std::uint8_t code) {
  ctisim::Bytes frame;
  {
    std::lock_guard<std::mutex> lock(mu_);
    frame = EventFrameOf(CallEvent::Of(code, waiting_.id).Other(waiting_.other));
    waiting_ = {};
  }
  return sim_->Send(std::move(frame));
}

// A ringing, answered and cleared call in one send; no slot changes, only the id counter grows.
std::uint32_t DeskServer::PushWholeCall(const std::string& caller, std::uint32_t cnid) {
  ctisim::Bytes frames;
  std::uint32_t id;
  {
    std::lock_guard<std::mutex> lock(mu_);
    id = NextId();
    for (const ctisim::Bytes& f :
         {EventFrameOf(CallEvent::Of(kDelivered, id).Other(caller).Called(dn_)),
          EventFrameOf(CallEvent::Of(kEstablished, id).Other(caller).Called(dn_).Cnid(cnid)),
          EventFrameOf(CallEvent::Of(kConnectionCleared, id).Other(dn_))}) {
      frames.insert(frames.end(), f.begin(), f.end());
    }
  }
  sim_->Send(std::move(frames));
  return id;
}

// 0 when no call is current.
std::uint32_t DeskServer::CurrentCall() const {
  std::lock_guard<std::mutex> lock(mu_);
  return current_.id;
}

// Decodes every request the sim has received, in its order, and skips any request that is not an
// agent-state request.
std::vector<AgentStateRequest> DeskServer::AgentStates() const {
  std::vector<AgentStateRequest> out;
  for (const ctisim::Request& r : sim_->Received()) {
    if (std::optional<AgentStateRequest> a = DecodeAgentState(r)) out.push_back(std::move(*a));
  }
  return out;
}

std::size_t DeskServer::CountAgentStates(int mode) const {
  const std::vector<AgentStateRequest> all = AgentStates();
  return static_cast<std::size_t>(std::count_if(
      all.begin(), all.end(), [&](const AgentStateRequest& a) { return a.mode == mode; }));
}

// nth picks which matching request to wait for; the shutdown test passes the log-out count taken
// earlier plus one, to wait for a new log-out.
std::optional<AgentStateRequest> DeskServer::WaitForAgentState(int mode, Millis timeout,
                                                               std::size_t nth) {
  const std::optional<ctisim::Request> r = sim_->WaitForRequestMatching(
      [&](const ctisim::Request& q) {
        const std::optional<AgentStateRequest> a = DecodeAgentState(q);
        return a && a->mode == mode;
      },
      timeout, nth);
  if (!r) return std::nullopt;
  return DecodeAgentState(*r);
}

}  // namespace desk
