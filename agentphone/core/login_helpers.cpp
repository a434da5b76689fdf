// Login, logout and the two call helpers of the main window's core.
#include "agentphone/core/command_results.h"
#include "agentphone/core/soft_phone.h"
#include "agentphone/core/text_routines.h"

namespace agentphone {
namespace {

constexpr Button kLoginButtons[] = {
    Button::imgLogIn,   Button::ImgNotReady, Button::ImgReady,     Button::imgAftCallWork,
    Button::ImgAnswer,  Button::ImgMakeCall, Button::ImgHangUp,    Button::ImgHold,
    Button::ImgRetrieve, Button::ImgConsult, Button::ImgReConnect, Button::ImgTransfer,
    Button::ImgConference,
};

}  // namespace

void SoftPhone::AgentLogIn() {
  calls_.Reset();  // a new session: nothing of the last one's calls is up
  for (Button b : kLoginButtons) display_[b].enabled = false;
  Changed();
  log_.WriteLog("SoftPhone Login Start");

  // A failed step gives the login button back, after closing what the steps before it opened,
  // so that a retry starts from a closed gate. Each failure is logged before its box, which may
  // stay open for long (or for good, with nobody at the desk).
  auto giveUp = [this](std::string_view step, int32_t r, bool monitored) {
    log_.WriteLog("[CTI " + std::string(step) + " 실패]" + std::to_string(r));
    Message("CTI " + std::string(step) + " 실패" + std::to_string(r));
    if (gateOpen_) {  // not when every server went down while the message was shown
      if (monitored) SoftPhonePort::Call_Function("MONITORSTOP");
      SoftPhonePort::Call_Function("CLOSESERVERHA");
    }
    display_[Button::imgLogIn].enabled = true;
    Changed();
  };

  // The gate of the last session may still be open (the switch logged the agent off): the new
  // one replaces it.
  if (gateOpen_) CloseGate();

  int32_t r = SoftPhonePort::Call_Function("OPENSERVER");
  if (r != 1) {
    log_.WriteLog("[CTI OPENSERVER 실패]" + std::to_string(r));
    log_.WriteLog("[CTI OPENSERVER] tried " + settings_.Get(kServerKey) + " port " +
                  settings_.Get(kServerPortKey) + " ([AGENTPHONE] SERVER, SERVER_PORT)");
    Message("CTI OPENSERVER 실패" + std::to_string(r));
    display_[Button::imgLogIn].enabled = true;
    Changed();
    return;
  }
  r = SoftPhonePort::Call_Function("MONITORSTART");
  if (r != 1) return giveUp("MONITORSTART", r, false);
  SoftPhonePort::Call_Function("LOGOUT");
  r = SoftPhonePort::Call_Function("LOGIN");
  if (r != 1) return giveUp("LOGIN", r, true);
  SoftPhonePort::Call_Function("NOTREADY");
}

void SoftPhone::AgentLogOut() {
  for (Button b : kLoginButtons) display_[b].enabled = false;
  Changed();
  log_.WriteLog("SoftPhone LogOut Start");
  // Each command's outcome and how long it took: against a server that stopped answering each
  // one waits out its time-out before it gives up.
  const Clock& clock = log_.TimeSource();
  for (const std::string_view command : {"LOGOUT", "MONITORSTOP", "CLOSESERVERHA"}) {
    const std::int64_t start = clock.SteadyMs();
    const int32_t r = SoftPhonePort::Call_Function(command);
    const std::string took = std::to_string(clock.SteadyMs() - start) + " ms";
    log_.WriteLog(r == 1 ? "[CTI " + std::string(command) + "] done in " + took
                         : "[CTI " + std::string(command) + " 실패]" + std::to_string(r) +
                               " after " + took);
  }
  calls_.Reset();  // the gate is closed: no call's clear will come
  ufButtonSet("LOGOUT");
}

void SoftPhone::CloseGate() {
  SoftPhonePort::Call_Function("MONITORSTOP");
  SoftPhonePort::Call_Function("CLOSESERVERHA");
}

void SoftPhone::ApplyDialRule(std::string& number) const {
  if (number.starts_with("02")) number.erase(0, 2);
  if (number.size() > 6) number.insert(number.begin(), '0');
}

void SoftPhone::GfMakeCall(std::string& CallingNum) {
  // The lists are modal windows: the agent may have been logged out, or a call may have come,
  // while one was open. A connected call refuses the dial as the make-call button does.
  if (!StillLoggedIn("전화걸기")) return;
  if (IsInCall()) {
    const std::string text = "통화중일 경우 는 전화걸기 가 불가 합니다.";
    Message(text);
    log_.WriteLog(text);
    return;
  }
  ApplyDialRule(CallingNum);
  g_.gUEI.clear();
  int32_t r = SoftPhonePort::Call_Function("MAKECALL", "", g_.gUEI, OnlyDigits(CallingNum), "");
  if (r == 1) {
    log_.WriteLog("[ MAKECALL ]" + CallingNum + "-" + g_.gUEI + "-" + "1");
    ufButtonSet("BUSY");
    return;
  }
  Message("전화걸기 실패 :" + std::to_string(r));
  log_.WriteLog("전화걸기 실패  Ret : " + std::to_string(r));
  if (!StillLoggedIn("전화걸기 실패 후 상태변경") || !StillNoCall("전화걸기 실패 후 상태변경")) {
    return;
  }
  if (display_.chk_Ready) {
    SoftPhonePort::Call_Function("READY");
    ufButtonSet("READY");
  } else {
    SoftPhonePort::Call_Function("AFTERCALLWORK");
    ufButtonSet("AFTERCALLWORK");
  }
}

void SoftPhone::GfHangupCall() {
  const int32_t call = g_.gCALLID;  // the call the clear request names
  int32_t r = SoftPhonePort::Call_Function("CLEARCONNECTION");
  if (r == 1) {
    ufButtonSet("HANGUP");
    SetPicture(Button::ImgHangUp, Picture::ImgHangUpOff);
    return;
  }
  Message("[전화끊기 ERROR] :" + std::to_string(r));
  log_.WriteLog("[전화끊기 ERROR]" + std::to_string(r));
  // The switch has no such call for the agent: its clear went with a link that dropped and came
  // back, or the dial was never reported. No clear will come, so the refusal ends the call on
  // the window as its clear would (unless the box was open while it cleared or the agent was
  // logged out). Without the switch's word (no answer, not connected) the call stays up.
  if (!SwitchRefused(r) || !IsLoggedIn()) return;
  AfterOwnClear(calls_.Cleared(call));
}

}  // namespace agentphone
