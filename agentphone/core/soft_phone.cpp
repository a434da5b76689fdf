/*
 * Holds the main window's state: the display in display_ and the shared globals in g_. Every full
 * CTI command goes through Call_Function, which forwards it to dispatcher_ and keeps gateOpen_ and
 * calls_ in step with the result. Each display change reaches the view through Changed. Main reads
 * LOGIN and DB first, then Form_Load reads the other settings, sets up the view and the dial
 * listener, tries the automatic login and starts Timer4.
 */
#include "agentphone/core/soft_phone.h"

#include <cmath>

#include "agentphone/core/text_routines.h"

namespace agentphone {

// The dispatcher reads display_.sAninum through a callback each time it asks. state_ issues its
// commands through the port's Call_Function and repaints through Changed.
SoftPhone::SoftPhone(std::filesystem::path deskFolder, const DeskSettings& settings,
                     const Clock& clock, SoftPhoneParts parts, TimerIntervals intervals)
    : desk_(std::move(deskFolder)),
      settings_(settings),
      parts_(parts),
      intervals_(intervals),
      log_(desk_, clock),
      dispatcher_(g_, log_,
                  DispatcherSettings{settings.Get(kServerKey), settings.Get(kServerPortKey)},
                  [this] { return display_.sAninum; }),
      state_(display_, g_, desk_,
             [this](std::string_view word) { return SoftPhonePort::Call_Function(word); },
             [this] { Changed(); }) {}

SoftPhone::~SoftPhone() = default;

void SoftPhone::AttachControls(IDispatch* telx, IDispatch* telxEvt) {
  dispatcher_.SetControls(telx, telxEvt);
  evt_ = telxEvt;
}

void SoftPhone::Changed() { parts_.view.DisplayChanged(display_); }

// The view is brought up to date before the modal box opens, so the window behind it shows the
// latest state.
void SoftPhone::Message(std::string_view text) {
  Changed();
  parts_.dialogs.ShowMessage(text, kProgramTitle, MessageIcon::kNone);
}

// Report both shows and logs the label followed by the result number. Fail below only logs it.
void SoftPhone::Report(std::string_view label, int32_t result) {
  const std::string text = std::string(label) + std::to_string(result);
  Message(text);
  log_.WriteLog(text);
}

void SoftPhone::Fail(std::string_view label, int32_t result) {
  log_.WriteLog(std::string(label) + std::to_string(result));
}

void SoftPhone::SetPicture(Button b, Picture p) {
  display_[b].picture = p;
  Changed();
}

std::string SoftPhone::Ini(std::string_view section, std::string_view key) const {
  return GetIniValue(desk_, kSettingsFile, section, key);
}

bool SoftPhone::WriteIni(std::string_view key, std::string_view value) const {
  return WriteIniValue(desk_, kSettingsFile, "SOFTPHONE", key, value);
}

int32_t SoftPhone::Call_Function(std::string& callFunction, std::string& UUI, std::string& UEI,
                                 std::string& CallingNo, std::string& CI) {
  const bool open = callFunction == "OPENSERVER" || callFunction == "OPENSERVERHA";
  const bool close = callFunction == "CLOSESERVER" || callFunction == "CLOSESERVERHA";
  const bool dial = callFunction == "MAKECALL";
  const int32_t r = dispatcher_.Call_Function(callFunction, UUI, UEI, CallingNo, CI);
  // The gate counts as open only after a successful open. A close marks it closed whatever the
  // result, so the next login does not try to close it again.
  if (open && r == 1) gateOpen_ = true;
  if (dial && r == 1) calls_.Dialled();  // whichever path dialled: button, list or dial request
  if (close) gateOpen_ = false;
  return r;
}

bool SoftPhone::StillLoggedIn(std::string_view undone) {
  if (IsLoggedIn()) return true;
  log_.WriteLog("[" + std::string(undone) + " 취소] 로그아웃 상태");
  return false;
}

bool SoftPhone::StillNoCall(std::string_view undone) {
  // A call counts as up when calls_ says so, or when the caption shows in-call or held.
  const bool callShown = display_.sStatue == kCaptionInCall || display_.sStatue == kCaptionHeld;
  if (!calls_.Up() && !callShown) return true;
  log_.WriteLog("[" + std::string(undone) + " 취소] " + display_.sStatue + " 상태");
  return false;
}

bool SoftPhone::StillAllowed(Button button, std::string_view undone) {
  if (Enabled(button)) return true;
  log_.WriteLog("[" + std::string(undone) + " 취소] " + display_.sStatue + " 상태");
  return false;
}

void SoftPhone::ReportAndRestore(std::string_view label, int32_t result, Button button,
                                 Picture after) {
  // Report's box is modal, so the button may change while it is open. The picture is restored only
  // if the button is unchanged and the agent is still logged in.
  const ButtonState before = display_[button];
  Report(label, result);
  if (IsLoggedIn() && display_[button] == before) SetPicture(button, after);
}

void SoftPhone::ufButtonSet(std::string_view stat) {
  // An agent-state word is dropped when calls_ says that state should not be shown now.
  if (IsAgentStateWord(stat) && !calls_.ShowsNow(stat, g_.gREASONCODE)) return;
  state_.ufButtonSet(stat);
}

void SoftPhone::Vomtelreadyagentgetvalue(std::string_view employeeId, int32_t device,
                                         int32_t blendmode, int32_t continuetime) {
  dispatcher_.BuildEventRecord(employeeId, device, blendmode, continuetime);
}

void SoftPhone::Main() {
  // LOGIN is kept as text for Form_Load's automatic login. DB is reduced to a flag that decides
  // the view and Timer4.
  loginValue_ = Ini("SOFTPHONE", "LOGIN");
  g_.gDBFLAG = ReadsAsOne(Ini("SOFTPHONE", "DB"));
  Form_Load();
}

void SoftPhone::Form_Load() {
  parts_.view.MoveToTopLeft();
  g_.mPOPHWND = 0;
  // The window starts with the logged-out buttons until a login succeeds.
  ufButtonSet("LOGOUT");

  viewValue_ = Ini("SOFTPHONE", "VIEW");
  display_.txt_realid = Ini("SOFTPHONE", "ID");
  display_.txtRealdn = Ini("SOFTPHONE", "DN");
  onTopValue_ = Ini("SOFTPHONE", "ONTOP");
  autoReadyValue_ = Ini("SOFTPHONE", "AUTOREADY");
  g_.gCTIIP = Ini("CTIINFO", "IP");
  g_.gbkCTIIP = Ini("CTIINFO", "IP2");
  g_.gCTIPORT = Ini("CTIINFO", "PORT");
  popupValue_ = Ini("SOFTPHONE", "POPUP");
  g_.gREC = Trim(Ini("SOFTPHONE", "REC"));
  Changed();

  parts_.view.ChangeView(viewValue_, g_.gDBFLAG);

  SetOnTopChecked(onTopValue_ == "1");
  SetAutoReadyChecked(autoReadyValue_ == "1");

  if (parts_.dialListener) {
    // The port as a 32-bit number; a missing or odd value listens on port 0.
    double port = ReadNumber(Ini("SOFTPHONE", "PORT")).value_or(0.0);
    // For example, "8080.4" listens on 8080, while "-1" or "70000" listens on 0.
    int32_t p = (port >= 0 && port <= 65535) ? static_cast<int32_t>(std::lround(port)) : 0;
    parts_.dialListener->StartListening(p);
  }

  if (ReadsAsOne(loginValue_)) {
    // The automatic login needs both ID and DN. When either is empty, the return below also skips
    // Timer4.
    const bool noId = Trim(display_.txt_realid).empty(), noDn = Trim(display_.txtRealdn).empty();
    if (noId || noDn) {
      log_.WriteLog(std::string("[AUTO LOGIN] not run: LOGIN=1 but ") +
                    (noId && noDn ? "ID and DN are" : noId ? "ID is" : "DN is") +
                    " empty in [SOFTPHONE] of SOFTPHONE.ini");
      return;
    }
    g_.gAGENTID = Trim(display_.txt_realid);
    g_.gAGENTDN = Trim(display_.txtRealdn);
    g_.gAGENTDATA = "100";
    g_.gAGENTGROUP = "101";
    AgentLogIn();
  }
  // Timer4 runs only when DB is on.
  if (g_.gDBFLAG) parts_.timers.Start(TimerId::Timer4, intervals_.timer4);
}

bool SoftPhone::Form_Unload() {
  Changed();
  // Answering no keeps the window open and skips the logout.
  if (!parts_.dialogs.AskYesNo("소프트폰 을 종료하시겠습니까?", kProgramTitle)) return false;
  AgentLogOut();
  return true;
}

void SoftPhone::SetAgentIdText(std::string text) {
  display_.txt_realid = std::move(text);
  Changed();
}

void SoftPhone::SetExtensionText(std::string text) {
  display_.txtRealdn = std::move(text);
  Changed();
}

void SoftPhone::SetAutoReadyChecked(bool ticked) {
  // An unchanged tick does nothing, so the click handler does not rewrite the setting.
  if (display_.chk_Ready == ticked) return;
  display_.chk_Ready = ticked;
  Changed();
  chk_Ready_Click();
}

void SoftPhone::SetOnTopChecked(bool ticked) {
  if (display_.chk_up == ticked) return;
  display_.chk_up = ticked;
  Changed();
  chk_up_Click();
}

void SoftPhone::chk_Ready_Click() { WriteIni("AUTOREADY", display_.chk_Ready ? "1" : "0"); }

void SoftPhone::chk_up_Click() {
  parts_.view.SetAlwaysOnTop(display_.chk_up);
  WriteIni("ONTOP", display_.chk_up ? "1" : "0");
}

void SoftPhone::cmdChange_Click() {
  // Toggles the value. "1" becomes "0", and any other value becomes "1" before it is shown and
  // written back.
  viewValue_ = viewValue_ == "1" ? '0' : '1';
  parts_.view.ChangeView(viewValue_, g_.gDBFLAG);
  WriteIni("VIEW", viewValue_);
}

void SoftPhone::cmdCallBack_Click() {
  Changed();
  parts_.dialogs.RunCallBackList();
}

void SoftPhone::cmdDropCall_Click() {
  Changed();
  parts_.dialogs.RunDropCallList();
}

}  // namespace agentphone
