// The handling of the event control's vomteleventget: call identifiers and call data into the
// program-wide variables, the state display, the follow-up agent-state command after a call,
// log lines, and the screen pops.
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <vector>

#include "agentphone/core/control_ids.h"
#include "agentphone/core/dispatch_call.h"
#include "agentphone/core/soft_phone.h"
#include "agentphone/core/text_routines.h"

namespace agentphone {
namespace {

// A property text as a 32-bit integer, rounded half to even; anything else is an error that
// ends the handling of the event.
int32_t ToLong(const std::string& text, const char* what) {
  std::optional<double> v = ReadNumber(text);
  if (!v) throw std::runtime_error(std::string(what) + " is not a number: \"" + text + "\"");
  double r = std::nearbyint(*v);
  if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max()) {
    throw std::runtime_error(std::string(what) + " is out of range: \"" + text + "\"");
  }
  return static_cast<int32_t>(r);
}

// Fields of a text split at "^"; an empty text has none.
std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> fields;
  if (text.empty()) return fields;
  size_t start = 0;
  for (;;) {
    size_t pos = text.find('^', start);
    if (pos == std::string::npos) {
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, pos - start));
    start = pos + 1;
  }
}

// Characters [first, first+count) counted from 1, as much of them as the text has.
std::string Mid(const std::string& s, size_t first, size_t count) {
  if (first - 1 >= s.size()) return {};
  return s.substr(first - 1, count);
}

std::string MapQueue(const std::string& queue) {
  if (queue == "1105" || queue == "1106") return "0006";
  if (queue == "1107" || queue == "1108") return "0776";
  if (queue == "1101" || queue == "1102" || queue == "1103" || queue == "1104") return "0038";
  return queue;
}

}  // namespace

void SoftPhone::TELXEvt1_vomteleventget(int32_t EventKind) {
  try {
    HandleEvent(EventKind);
  } catch (const std::exception& e) {
    log_.WriteLog("[EVENT ERROR] " + std::to_string(EventKind) + " : " + e.what());
  } catch (...) {
    log_.WriteLog("[EVENT ERROR] " + std::to_string(EventKind) + " : unknown error");
  }
  Changed();
}

void SoftPhone::EndOfCall() {
  ufButtonSet("HANGUP");
  const std::optional<CallsUp::KeptState> kept = calls_.Ended();
  if (kept && CallsUp::HoldsCallsBack(*kept)) {
    // The switch holds the agent back from calls (a not ready, a log-off): a ready or after-call
    // work sent now would overrule it. (A ready or after-call work kept is left to the rule
    // below, as the automatic-ready box says.)
    ShowState(*kept);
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

bool SoftPhone::ShowKeptState() {
  const std::optional<CallsUp::KeptState> kept = calls_.Ended();
  if (kept) ShowState(*kept);
  return kept.has_value();
}

void SoftPhone::ShowState(const CallsUp::KeptState& state) {
  if (state.word == "NOTREADY") g_.gREASONCODE = state.reason;
  ufButtonSet(state.word);
}

void SoftPhone::ShowLatestCall() {
  const CallsUp::Call* latest = calls_.Latest();
  if (!latest) return;  // a dial the switch has not reported yet: the window keeps what it shows
  const CallsUp::Call call = *latest;
  g_.gCALLID = g_.gACTCALLID = call.id;
  g_.gACTDEVICE = call.device;
  if (call.word == "HOLD") {
    g_.gHELDCALLID = call.id;
    g_.gHELDDEVICE = call.device;
    g_.gHELDFLAG = 1;
  }
  display_.sAninum = call.number;
  ufButtonSet(call.word);
}

void SoftPhone::AfterOwnClear(CallsUp::Clear what) {
  if (what == CallsUp::Clear::kEndedBefore) return;  // that call's end has been shown
  // While other calls are up (also beside a call the desk never learned of) the window shows
  // them again; otherwise the end of a call as ever.
  if (calls_.Up()) {
    ShowLatestCall();
  } else {
    EndOfCall();
  }
}

void SoftPhone::LeftTheAgent(int32_t id) {
  const bool rang = calls_.Ringing(id);
  // The party the agent held hung up: the call is gone for the agent too, and the held call's
  // display offers only 보류해제, which the switch would refuse.
  const bool held = calls_.Held(id);
  if (held) g_.gCONSULT = 0;  // a consultation has no call left to go back to
  switch (calls_.Cleared(id)) {
    case CallsUp::Clear::kLastOne:
      if (held) {
        EndOfCall();  // as the agent's own clear would
        break;
      }
      // The last call ended and no state was kept for the end: the window keeps the call's
      // display, and the agent's own clear of it still ends it.
      if (!ShowKeptState()) calls_.EndNotShown();
      break;
    case CallsUp::Clear::kOthersUp:
      // A call that rang beside others stopped ringing unanswered, or the held one ended: the
      // window shows the calls still up again, so that 전화끊기 clears one of them.
      if (rang || held) ShowLatestCall();
      break;
    case CallsUp::Clear::kEndedBefore:
    case CallsUp::Clear::kNotTracked:
      break;
  }
}

void SoftPhone::HandleEvent(int32_t kind) {
  auto text = [this](DISPID id, const char* name) { return GetTextProperty(evt_, id, name); };
  auto callRefId = [&] { return ToLong(text(telxevt::CallRefID, "CallRefID"), "CallRefID"); };

  // The call an event names, for the calls up; where the event's own handling does not read it,
  // a text that is no number names `fallback`.
  auto callOf = [&](int32_t fallback) {
    const std::string id = text(telxevt::CallRefID, "CallRefID");
    return ReadNumber(id) ? ToLong(id, "CallRefID") : fallback;
  };

  g_.gMONITORPARTY = text(telxevt::MonitorParty, "MonitorParty");

  switch (kind) {
    case 2:  // Conferenced
      g_.gACTCALLID = g_.gCALLID = callRefId();
      g_.gACTDEVICE = g_.gMONITORPARTY;
      ufButtonSet("CBUSY");
      calls_.Conferenced(g_.gCALLID, g_.gACTDEVICE, display_.sAninum);
      break;

    case 3: {  // ConnectionCleared
      const int32_t id = callOf(g_.gCALLID);
      if (!g_.gCONFERENCE) {
        if (g_.gHELDFLAG != 0) {
          g_.gACTCALLID = g_.gHELDCALLID;
          g_.gACTDEVICE = g_.gHELDDEVICE;
          g_.gCALLID = g_.gHELDCALLID;
          g_.gHELDFLAG = 0;
        } else {
          g_.gACTCALLID = g_.gCALLID = callRefId();
          g_.gACTDEVICE = g_.gMONITORPARTY;
        }
      }
      const std::string cleared = Trim(text(telxevt::OtherParty, "OtherParty"));
      if (cleared == g_.gAGENTDN && !g_.gCONFERENCE) {
        // The end of a call only once the last call up has cleared; before, the window shows
        // the call still up.
        AfterOwnClear(calls_.Cleared(id));
        g_.gCONSULT = 0;
      } else if (cleared != g_.gAGENTDN && g_.gCONFERENCE) {
        ufButtonSet("BUSY");
        g_.gCONSULT = 0;
      } else if (cleared == g_.gAGENTDN) {
        // The agent's own connection in a conference: the window keeps what it shows, but the
        // call is over for the agent. A state kept during it is shown now.
        if (calls_.LeftAll() == CallsUp::Clear::kLastOne) ShowKeptState();
      } else {
        LeftTheAgent(id);  // another party's clear
      }
      break;
    }

    case 4: {  // Delivered
      g_.gCALLID = g_.gACTCALLID = callRefId();
      g_.gUEI = text(telxevt::uei, "uei");
      g_.gQUEUECODE = MapQueue(text(telxevt::queueDN, "queueDN"));
      log_.WriteLog("[EVENT orbaEK_Delivered]" + g_.gUEI + "-" + std::to_string(g_.gACTCALLID));
      ufButtonSet(g_.gCONSULT != 0 ? "CONSULT" : "DELIVERED");
      calls_.Seen(g_.gCALLID, g_.gCONSULT != 0 ? "CONSULT" : "DELIVERED", g_.gMONITORPARTY,
                  display_.sAninum);
      break;
    }

    case 5: {  // Diverted
      // A call that rang at the agent went on to another extension (picked up there): it is
      // no longer up here. Nothing else of the event is kept.
      const int32_t id = callOf(0);
      if (calls_.Ringing(id)) LeftTheAgent(id);
      break;
    }

    case 6: {  // Established
      g_.gCALLID = g_.gACTCALLID = callRefId();
      g_.gACTDEVICE = g_.gMONITORPARTY;
      g_.gSTARTTIME = text(telxevt::TimeStamp, "TimeStamp");
      g_.gSTARTYEAR = Mid(g_.gSTARTTIME, 1, 4);
      g_.gSTARTMONTH = Mid(g_.gSTARTTIME, 6, 2);
      g_.gSTARTDAY = Mid(g_.gSTARTTIME, 9, 2);
      g_.gCNID = text(telxevt::cnid, "cnid");
      const std::string url = settings_.Get(kRecordingWebKey) +
                              "/tpw/vlg.vlgCustomFieldUpdateByApLumorJson.ajax?CNID= " + g_.gCNID +
                              "&CUST_ID= ";
      if (parts_.screenPops) {
        std::string custNo;
        parts_.screenPops->SetRecordingData(custNo);
      }
      log_.WriteLog("[EVENT orbaEK_Established]" + g_.gUEI + "-" + std::to_string(g_.gACTCALLID));

      std::string other = text(telxevt::OtherParty, "OtherParty");
      bool outside = false;
      if (other.size() > 8 && (other[0] == '9' || other[0] == '8')) {
        g_.gOUTNUMBER = other;
        other.erase(0, 1);
        outside = true;
      }
      calls_.Seen(g_.gCALLID, "BUSY", g_.gACTDEVICE, FormatPhoneNumber(other));
      if (g_.gCONSULT == 0) {
        display_.sAninum = FormatPhoneNumber(other);
        ufButtonSet("BUSY");
      } else {
        display_[Button::ImgTransfer] = {true, Picture::ImgTransferOn};
        display_[Button::ImgConference] = {true, Picture::ImgConferenceOn};
        Changed();
      }
      const std::vector<std::string> fields = SplitFields(Trim(g_.gUEI));
      if (fields.size() < 4 && outside && !g_.gCUSTKEY.empty() && parts_.screenPops) {
        std::string regnum, recFile = url, custKey = g_.gCUSTKEY;
        std::string custTel = OnlyDigits(Trim(g_.gOUTNUMBER));
        parts_.screenPops->OutBoundScreenpopup(regnum, recFile, custKey, custTel);
      }
      if (g_.gCONSULT == 0 && fields.size() >= 12 && parts_.screenPops) {
        std::string regnum = fields[5], recFile = url;
        std::string custTel = OnlyDigits(Trim(display_.sAninum)), ingb = g_.gQUEUECODE;
        parts_.screenPops->Screenpopup(regnum, recFile, custTel, ingb);
      }
      break;
    }

    case 8:  // Held
      g_.gHELDFLAG = 1;
      g_.gHELDCALLID = callRefId();
      g_.gHELDDEVICE = g_.gMONITORPARTY;
      ufButtonSet("HOLD");
      calls_.Seen(g_.gHELDCALLID, "HOLD", g_.gHELDDEVICE, display_.sAninum);
      break;

    case 10:  // Originated
      g_.gCALLID = callRefId();
      calls_.Seen(g_.gCALLID, "BUSY", g_.gMONITORPARTY, display_.sAninum);
      break;

    case 12:  // Retrieved
      g_.gACTCALLID = g_.gHELDCALLID;
      g_.gACTDEVICE = g_.gHELDDEVICE;
      g_.gCALLID = g_.gACTCALLID;
      ufButtonSet("RETRIVAL");
      calls_.Seen(callOf(g_.gACTCALLID), "RETRIVAL", g_.gACTDEVICE, display_.sAninum);
      break;

    case 14:  // Transferred
      if (ToLong(text(telxevt::ThirdPartyCause, "ThirdPartyCause"), "ThirdPartyCause") == 1) {
        AfterOwnClear(calls_.LeftAll());  // the agent has left the calls it joined
      } else {
        g_.gACTCALLID = g_.gCALLID = callRefId();
        g_.gACTDEVICE = g_.gMONITORPARTY;
      }
      break;

    // The switch's agent states: shown now, or, while a call is up, kept for the calls' end
    // (ufButtonSet).
    case 201: ufButtonSet("LOGIN"); break;
    case 202: ufButtonSet("LOGOUT"); break;
    case 203:
      g_.gREASONCODE = ToLong(text(telxevt::reasoncode, "reasoncode"), "reasoncode");
      ufButtonSet("NOTREADY");
      break;
    case 204: ufButtonSet("READY"); break;
    case 206: ufButtonSet("AFTERCALLWORK"); break;

    case 999:  // every server of the gate is gone
      calls_.Reset();  // no clear will come for the calls up
      log_.WriteLog("[EVENT orbaEK_CCSEDown] CTI server down, logged out");
      SoftPhonePort::Call_Function("CLOSESERVERHA");  // the dead gate, so a new login opens afresh
      ufButtonSet("LOGOUT");
      break;

    default:
      break;
  }
}

}  // namespace agentphone
