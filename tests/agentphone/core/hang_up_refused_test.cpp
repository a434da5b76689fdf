// 전화끊기 for a call whose clear the switch will never send (it went with a link that dropped
// and came back, or the dial was never reported): the switch refuses the clear request with a
// word of its own, and the window ends the call it named after the failure box, as a clear of
// it would. A result of the library's own (no answer, not connected) says nothing of the
// switch: the call stays up.
#include "core_fixture.h"

namespace agentphone::test {
namespace {

class HangUpRefused : public CoreFixture {
 public:
  using CoreFixture::dialogs_;
  using CoreFixture::Event;
  using CoreFixture::G;
  using CoreFixture::Phone;

  // An inbound call 5 rings and is answered.
  void Connected() {
    Event(4, {{telxevt::CallRefID, "5"}, {telxevt::OtherParty, "0212345678"}});
    Event(6, {{telxevt::CallRefID, "5"}, {telxevt::OtherParty, "0212345678"}});
  }
};

constexpr int32_t kSwitchRefuses = 61;

struct RefusedCase {
  const char* name;
  void (*run)(HangUpRefused&);  // puts the calls up
  int32_t result;               // the clear request's result
  int32_t reportedUnderBox = 0; // an event kind that comes while the failure box is open
  std::vector<std::string> sent;  // from the calls on
  const char* caption;
  bool callShown;  // 전화끊기 still enabled
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

const RefusedCase kCases[] = {
    {"ConnectedCallRefused", [](HangUpRefused& t) { t.Connected(); }, kSwitchRefuses, 0,
     {"CLEARCONNECTION", "AFTERCALLWORK"}, "후처리", false},
    {"NotReadyKeptIsShown",
     [](HangUpRefused& t) {
       t.Connected();
       t.Event(203, {{telxevt::reasoncode, "2"}});
     },
     kSwitchRefuses, 0, {"CLEARCONNECTION"}, "교육", false},
    {"DialNeverReported",
     [](HangUpRefused& t) {
       std::string number = "1234";
       t.Phone().GfMakeCall(number);
     },
     kSwitchRefuses, 0, {"MAKECALL", "CLEARCONNECTION", "AFTERCALLWORK"}, "후처리", false},
    {"RingingBesideAConnectedCall",
     [](HangUpRefused& t) {
       t.Connected();
       t.Event(4, {{telxevt::CallRefID, "6"}, {telxevt::OtherParty, "0313335555"}});
     },
     kSwitchRefuses, 0, {"CLEARCONNECTION"}, "통화중", true},
    {"NotConnectedKeepsTheCall", [](HangUpRefused& t) { t.Connected(); }, 3014, 0,
     {"CLEARCONNECTION"}, "통화중", true},
    {"NoReplyKeepsTheCall", [](HangUpRefused& t) { t.Connected(); }, 3013, 0,
     {"CLEARCONNECTION"}, "통화중", true},
    {"ServerDownUnderTheBox", [](HangUpRefused& t) { t.Connected(); }, kSwitchRefuses, 999,
     {"CLEARCONNECTION", "CLOSESERVERHA"}, "로그아웃", false},
    {"ClearedUnderTheBox", [](HangUpRefused& t) { t.Connected(); }, kSwitchRefuses, 3,
     {"CLEARCONNECTION", "AFTERCALLWORK"}, "후처리", false},
};

class RefusedHangUp : public HangUpRefused, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedHangUp, EndsTheCallOnlyOnTheSwitchsWord) {
  const RefusedCase& c = GetParam();
  ReadyAgent(false);
  G().gDBFLAG = true;
  c.run(*this);
  telx_.results[telx::vomtelclearconnection] = {c.result};
  if (c.reportedUnderBox != 0) {
    dialogs_.whileShown = [this, &c] {
      Event(c.reportedUnderBox, {{telxevt::CallRefID, "5"}, {telxevt::OtherParty, "1001"}});
    };
  }
  Phone().ImgHangUp_MouseDown();

  EXPECT_EQ(dialogs_.Texts(),
            std::vector<std::string>{"[전화끊기 ERROR] :" + std::to_string(c.result)});
  EXPECT_EQ(Commands(), c.sent);
  EXPECT_EQ(D().sStatue, c.caption);
  EXPECT_EQ(D()[Button::ImgHangUp].enabled, c.callShown);
  if (std::string(c.name) == "RingingBesideAConnectedCall") {
    // The connected call is shown again: its buttons, and 전화끊기 names it.
    EXPECT_FALSE(D()[Button::ImgAnswer].enabled);
    EXPECT_TRUE(D()[Button::ImgHold].enabled);
    EXPECT_EQ(G().gCALLID, 5);
  }
  EXPECT_EQ(Phone().IsInCall(), c.callShown);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedHangUp, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace agentphone::test
