// The CTI server of the desk tests: the simulator (ctisim) playing a switch for one agent. It
// answers the agent-state requests with the agent-state events the switch reports, and the
// call-control requests with the call events that follow them (answer: established; hold:
// held; consultation: originated, delivered, established of the new call; transfer:
// transferred; ...), refuses a clear or retrieve request that names a call it does not have
// (kNoSuchCall), and lets a test push inbound calls and any other event.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/harness/desk_events.h"
#include "tools/ctisim/sim_server.h"

namespace desk {

using Millis = std::chrono::milliseconds;

// Agent-state request fields.
struct AgentStateRequest {
  std::string dn;
  int mode = -1;
  std::string agentId, agentGroup, agentPart;
  int reason = 0;
  int workMode = 0;
  int connection = 0;
};

std::optional<AgentStateRequest> DecodeAgentState(const ctisim::Request& r);

// The called number of a make-call request, the destination of a consultation.
std::string CalledNumber(const ctisim::Request& r);

// Call-control request codes (class 0x41).
inline constexpr std::uint8_t kAgentStateCode = 0xDD;
inline constexpr std::uint8_t kMakeCallCode = 0x65;
inline constexpr std::uint8_t kAnswerCode = 0x14;
inline constexpr std::uint8_t kClearCode = 0x28;
inline constexpr std::uint8_t kHoldCode = 0x5A;
inline constexpr std::uint8_t kRetrieveCode = 0x78;
inline constexpr std::uint8_t kConsultationCode = 0x3C;
inline constexpr std::uint8_t kTransferCode = 0x82;
inline constexpr std::uint8_t kConferenceCode = 0x32;
inline constexpr std::uint8_t kReconnectCode = 0x6E;

// The switch's result word refusing a request that names a call it does not have.
inline constexpr std::uint32_t kNoSuchCall = 61;

class DeskServer {
 public:
  DeskServer(std::string agentDn, ctisim::SimOptions options = {});
  ~DeskServer();
  DeskServer(const DeskServer&) = delete;
  DeskServer& operator=(const DeskServer&) = delete;

  ctisim::SimServer& Sim() { return *sim_; }
  std::uint16_t Port() const { return sim_->Port(); }
  const std::string& AgentDn() const { return dn_; }

  // The switch's answers (on by default); off, every request gets the plain result 1.
  void PlaySwitch(bool on);
  // A dialled call is reported cleared right after it was established (for long runs).
  void EndDialledCalls(bool on);
  // An agent-state request other than log-in or log-out while the agent has a call is accepted
  // and its event held until the call is cleared, as a switch keeps a break asked for during a
  // call for the call's end (off: reported at once).
  void KeepStatesForTheCallsEnd(bool on);
  // A clear request of the current call is answered without its cleared event, which PushCleared
  // sends later (a switch slow to clear). A waiting call's clear is reported at once.
  void HoldClears(bool on);
  // A make-call request is accepted and nothing of it follows: no call, no event (a dial the
  // switch lost).
  void SilentDials(bool on);

  // Pushes to every live connection; the number of connections reached.
  int Push(CallEvent e);
  // Pushes the events in one write, in order, as a busy switch sends them.
  int PushAll(const std::vector<CallEvent>& events);
  int PushAgentState(int mode, std::uint8_t reason = 0);
  // An inbound call from `caller`: delivered with the UEI and queue (the call becomes the
  // switch's current call). Its id.
  std::uint32_t PushDelivered(const std::string& caller, const std::string& uei,
                              std::optional<std::uint32_t> queue);
  // A second inbound call from `caller` rings while the current call goes on (call waiting); a
  // clear request that names it clears it. Its id.
  std::uint32_t PushWaiting(const std::string& caller);
  // The current call established (answered at the phone), with the recording id `cnid`.
  int PushEstablished(std::uint32_t cnid);
  // The current call cleared by the agent's side.
  int PushCleared();
  // The current call is cleared while the desk's link is down: the switch forgets it and no
  // event of its clear ever reaches the desk.
  void ClearUnseen();
  // The caller of the waiting call hangs up before it is answered: its clear names the caller.
  int AbandonWaiting();
  // The waiting call is picked up at another extension: diverted away from the agent's.
  int DivertWaiting();
  // The other party of the held call hangs up: its clear names the held call and that party. A
  // consultation call, if one is up, becomes the current call.
  int HeldPartyHangsUp();
  // A whole inbound call in one write: delivered, established and cleared.
  std::uint32_t PushWholeCall(const std::string& caller, std::uint32_t cnid);

  std::uint32_t CurrentCall() const;

  // Agent-state requests received so far, in order.
  std::vector<AgentStateRequest> AgentStates() const;
  // The nth agent-state request of `mode`, waiting up to `timeout`.
  std::optional<AgentStateRequest> WaitForAgentState(int mode, Millis timeout, std::size_t nth = 1);
  std::size_t CountAgentStates(int mode) const;

 private:
  struct Call {
    std::uint32_t id = 0;
    std::string other;
  };
  void InstallRules();
  std::vector<ctisim::Bytes> Answer(const ctisim::Request& r);
  ctisim::Bytes EventFrameOf(CallEvent e) const;
  std::uint32_t NextId();
  // The waiting call leaves the agent's extension by the event `code`, naming its caller.
  int EndWaiting(std::uint8_t code);

  std::string dn_;
  std::unique_ptr<ctisim::SimServer> sim_;
  mutable std::mutex mu_;
  bool play_ = true;
  bool endDialled_ = false;
  bool keepStates_ = false;
  bool holdClears_ = false;
  bool silentDials_ = false;
  std::optional<ctisim::Bytes> keptState_;  // the last state asked for during the call
  std::uint8_t version_ = 0;
  std::uint32_t nextId_ = 1000;
  Call current_;
  Call held_;
  Call consult_;
  Call waiting_;
};

}  // namespace desk
