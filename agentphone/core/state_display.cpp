/*
 * Sets the window's buttons and status caption from a state word. ufButtonSet trims and
 * upper-cases the word, finds its row in kRows and applies each cell to the button in the same
 * position of kColumns, enabled state in one pass and picture in a second. It then sets the
 * caption, clears gCONFERENCE and gCUSTKEY for the agent states, stores the two boxes on LOGIN and
 * may run a READY command through command_. changed_ comes last so the window renders the result.
 */
#include "agentphone/core/state_display.h"

#include <array>
#include <string>

#include "agentphone/core/desk_settings.h"
#include "agentphone/core/text_routines.h"

namespace agentphone {
namespace {

// Cells of the button table.
enum Cell : uint8_t {
  kKeep,      // neither property touched
  kOn,        // enabled, active picture
  kOff,       // disabled, inactive picture
  kDis,       // disabled, picture unchanged
  kEn,        // enabled, picture unchanged
  kEnOffPic,  // enabled, inactive picture
  kDisOnPic,  // disabled, active picture
  kIn,        // login button: enabled with ImgLogInOn
  kOut,       // login button: enabled with ImgLogOutOn
};

// The columns of the table.
constexpr std::array<Button, kButtonCount> kColumns = {
    Button::imgLogIn,   Button::ImgReady,     Button::ImgNotReady, Button::imgAftCallWork,
    Button::ImgMakeCall, Button::ImgAnswer,   Button::ImgHangUp,   Button::ImgHold,
    Button::ImgRetrieve, Button::ImgConsult,  Button::ImgReConnect, Button::ImgTransfer,
    Button::ImgConference,
};

// READY, for instance, leaves the login button's picture, disables ImgReady with its inactive
// picture and enables ImgNotReady, imgAftCallWork and ImgMakeCall with their active pictures.
struct Row {
  const char* word;
  std::array<Cell, kButtonCount> cells;
};

// In the order in which the words are compared.
constexpr Row kRows[] = {
    {"FAIL", {kIn, kOff, kKeep, kKeep, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff}},
    {"LOGIN", {kOut, kOn, kOff, kOn, kOn, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff}},
    {"LOGOUT", {kIn, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff}},
    {"READY", {kEn, kOff, kOn, kOn, kOn, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff}},
    {"NOTREADY", {kEn, kOn, kOff, kOn, kOn, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff}},
    {"AFTERCALLWORK", {kEn, kOn, kOn, kOff, kOn, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff}},
    {"DELIVERED", {kDis, kOff, kOff, kOff, kOff, kOn, kOn, kOff, kOff, kOff, kOff, kOff, kOff}},
    {"MAKECALL", {kDis, kDis, kDis, kDis, kOff, kOff, kOn, kOff, kOff, kOff, kOff, kOff, kOff}},
    {"CBUSY", {kDis, kDis, kDis, kOff, kOff, kOff, kOn, kOff, kOff, kOff, kOff, kOff, kEnOffPic}},
    {"RETRIVAL", {kDis, kOff, kOff, kOff, kOff, kOff, kOn, kOn, kOff, kOn, kOff, kOff, kEnOffPic}},
    {"BUSY", {kDis, kOff, kOff, kOff, kOff, kOff, kOn, kOn, kOff, kOn, kOff, kOff, kEnOffPic}},
    {"HOLD", {kDis, kDis, kDis, kDis, kOff, kOff, kOff, kOff, kOn, kOff, kOff, kOff, kOff}},
    {"RETRIEVE", {kDis, kDis, kDis, kDis, kOff, kOff, kOn, kOn, kOff, kOn, kOff, kOff, kOff}},
    {"HANGUP", {kEn, kOn, kOn, kOn, kOn, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff}},
    {"CONSULT", {kDis, kDis, kDis, kDis, kOff, kOff, kOff, kOff, kOff, kOff, kOn, kOff, kOff}},
    {"CONSULTNEW", {kDis, kDis, kDis, kDis, kOff, kOff, kOff, kOff, kOff, kOff, kOn, kOff, kOn}},
    {"TRANSFER", {kDis, kDis, kDis, kDis, kOff, kOff, kOff, kOff, kOff, kOff, kDisOnPic, kOff, kOff}},
};

}  // namespace

StateDisplay::StateDisplay(Display& display, Globals& g, std::filesystem::path deskFolder,
                           Command command, std::function<void()> changed)
    : d_(display), g_(g), desk_(std::move(deskFolder)), command_(std::move(command)),
      changed_(std::move(changed)) {}

void StateDisplay::SetCaption(std::string_view text) { d_.sStatue = std::string(text); }

void StateDisplay::ufButtonSet(std::string_view stat) {
  // Matching is exact after trimming spaces and upper-casing, so " ready " finds READY.
  const std::string word = TrimUpper(stat);
  const Row* row = nullptr;
  for (const Row& r : kRows) {
    if (word == r.word) {
      row = &r;
      break;
    }
  }
  // An unknown word returns before the caption is set or changed_ is called, leaving the display
  // as it was.
  if (!row) return;

  // Enabled states first, then the pictures.
  for (size_t i = 0; i < kButtonCount; ++i) {
    ButtonState& b = d_[kColumns[i]];
    switch (row->cells[i]) {
      case kOn: case kEn: case kEnOffPic: case kIn: case kOut: b.enabled = true; break;
      case kOff: case kDis: case kDisOnPic: b.enabled = false; break;
      case kKeep: break;
    }
  }
  for (size_t i = 0; i < kButtonCount; ++i) {
    const Button button = kColumns[i];
    ButtonState& b = d_[button];
    switch (row->cells[i]) {
      case kOn: case kDisOnPic: b.picture = OnPicture(button); break;
      case kOff: case kEnOffPic: b.picture = OffPicture(button); break;
      case kIn: b.picture = Picture::ImgLogInOn; break;
      case kOut: b.picture = Picture::ImgLogOutOn; break;
      case kDis: case kEn: case kKeep: break;
    }
  }

  // Used only for FAIL, LOGOUT, LOGIN, READY, NOTREADY and AFTERCALLWORK; the call words keep both
  // values.
  auto resetValues = [this] {
    g_.gCONFERENCE = false;
    g_.gCUSTKEY.clear();
  };
  // Runs only for NOTREADY and AFTERCALLWORK, while gDBFLAG is false and a command is set; the
  // final changed_ below then renders a second time.
  auto automaticReady = [this] {
    if (!g_.gDBFLAG && command_) {
      if (changed_) changed_();  // shown before the command blocks
      command_("READY");
    }
  };

  if (word == "FAIL" || word == "LOGOUT") {
    // FAIL and LOGOUT give the same text as kCaptionLoggedOut, so SoftPhonePort::IsLoggedIn turns
    // false; sAninum is cleared too.
    SetCaption("로그아웃");
    d_.sAninum.clear();
    resetValues();
  } else if (word == "LOGIN") {
    // The agent id and extension boxes are saved to the SOFTPHONE section of kSettingsFile on
    // every LOGIN, before the caption changes.
    WriteIniValue(desk_, kSettingsFile, "SOFTPHONE", "ID", d_.txt_realid);
    WriteIniValue(desk_, kSettingsFile, "SOFTPHONE", "DN", d_.txtRealdn);
    SetCaption("로그인");
    d_.sAninum.clear();
    resetValues();
  } else if (word == "READY") {
    SetCaption("대기");
    resetValues();
  } else if (word == "NOTREADY") {
    SetCaption("휴식");
    resetValues();
    // The caption set above stays for reason codes outside 0 to 3; each of 0 to 3 picks its own
    // caption, with 0 giving the same one.
    switch (g_.gREASONCODE) {
      case 0: SetCaption("휴식"); break;
      case 1: SetCaption("식사"); break;
      case 2: SetCaption("교육"); break;
      case 3: SetCaption("회의"); break;
      default: break;
    }
    automaticReady();
  } else if (word == "AFTERCALLWORK") {
    SetCaption("후처리");
    resetValues();
    automaticReady();
  } else if (word == "HOLD") {
    // HOLD changes only the caption: gCONFERENCE and gCUSTKEY keep their values.
    SetCaption("보류중");
  } else if (word == "HANGUP" || word == "TRANSFER") {
    // the status caption keeps its text
  } else {
    // Every other matched word (DELIVERED, MAKECALL, CBUSY, RETRIVAL, BUSY, RETRIEVE, CONSULT,
    // CONSULTNEW) shows the text of kCaptionInCall, which the default IsInCall counts as a call.
    SetCaption("통화중");
  }
  if (changed_) changed_();
}

}  // namespace agentphone
