// Which replies a session's waits drop as late when a wait runs out of time: what the replies of
// one kind of request showed of the server's echoes decides for that kind only.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "vomtel/core/reply_policy.h"
#include "vomtel/core/stream.h"

namespace vomtel::test {
namespace {

constexpr std::uint8_t kCallClass = 0x02;
constexpr std::uint8_t kHold = 0x5A;
constexpr std::uint8_t kRetrieve = 0x5B;

// A reply's head: class and code at bytes 3-4, the echoed number at bytes 12-13.
Stream Reply(std::uint8_t code, std::uint16_t number) {
  Stream s;
  s.PutU8(0).PutU8(0).PutU8(0).PutU8(kCallClass).PutU8(code).PutU8(0).PutU16(0).PutU32(0);
  s.PutU16(number);
  return s;
}

AwaitedReply Awaiting(std::uint8_t code, std::uint16_t number) {
  AwaitedReply a;
  a.kind = AwaitedReply::Kind::kNumbered;
  a.cls = kCallClass;
  a.code = code;
  a.number = number;
  return a;
}

// One step of a session's requests and replies.
struct Step {
  enum Kind { kSend, kGiveUp, kTimedOut, kReply } kind;
  std::uint8_t code;
  std::uint16_t number;  // the request's (send, give up) or the reply's echo
  ReplyVerdict expected = ReplyVerdict::kTake;
};

struct Course {
  const char* name;
  std::vector<Step> steps;
};

void PrintTo(const Course& c, std::ostream* os) { *os << c.name; }

class LateRepliesAfterATimeOut : public ::testing::TestWithParam<Course> {};

TEST_P(LateRepliesAfterATimeOut, AreJudgedByWhatTheirKindShowed) {
  GivenUpReplies replies;
  AwaitedReply awaited;
  int index = 0;
  for (const Step& step : GetParam().steps) {
    ++index;
    switch (step.kind) {
      case Step::kSend:
        awaited = Awaiting(step.code, step.number);
        replies.Forget(awaited);
        break;
      case Step::kGiveUp:
        replies.GiveUp(kCallClass, step.code, step.number, false);
        break;
      case Step::kTimedOut:
        replies.TimedOut();
        break;
      case Step::kReply:
        EXPECT_EQ(static_cast<int>(replies.Judge(Reply(step.code, step.number), awaited)),
                  static_cast<int>(step.expected))
            << "step " << index << " (reply " << step.number << ")";
        break;
    }
  }
}

constexpr auto kLate = ReplyVerdict::kLateRequest;

const Course kCourses[] = {
    // A server that echoes the numbers and sends a reply twice: hold 5 gives up, its reply
    // comes while hold 6 waits, which runs out of time too; its copy that comes while hold 7
    // waits is still late.
    {"ACopyOfALateReplyToAKindThatEchoesItsNumbers",
     {{Step::kSend, kHold, 4},
      {Step::kReply, kHold, 4},
      {Step::kSend, kHold, 5},
      {Step::kGiveUp, kHold, 5},
      {Step::kSend, kHold, 6},
      {Step::kReply, kHold, 5, kLate},
      {Step::kTimedOut, 0, 0},
      {Step::kGiveUp, kHold, 6},
      {Step::kSend, kHold, 7},
      {Step::kReply, kHold, 5, kLate},
      {Step::kReply, kHold, 7}}},
    // Retrieves echo their numbers, holds one fixed number: a retrieve's echo vouches for no
    // hold, and a hold's time-out costs no later hold.
    {"AFixedNumberToOneKindWhileAnotherEchoes",
     {{Step::kSend, kHold, 101},
      {Step::kReply, kHold, 102},
      {Step::kSend, kHold, 102},
      {Step::kGiveUp, kHold, 102},
      {Step::kSend, kRetrieve, 103},
      {Step::kReply, kRetrieve, 103},
      {Step::kSend, kHold, 104},
      {Step::kReply, kHold, 102},
      {Step::kSend, kHold, 105},
      {Step::kReply, kHold, 102}}},
    // Before a hold has taken a reply: a mark that dropped replies in a wait that then ran out
    // of time goes with it, though a retrieve showed its echo.
    {"AFixedNumberBeforeItsKindTookAReply",
     {{Step::kSend, kRetrieve, 100},
      {Step::kReply, kRetrieve, 100},
      {Step::kSend, kHold, 101},
      {Step::kGiveUp, kHold, 101},
      {Step::kSend, kHold, 102},
      {Step::kReply, kHold, 101, kLate},
      {Step::kTimedOut, 0, 0},
      {Step::kGiveUp, kHold, 102},
      {Step::kSend, kHold, 103},
      {Step::kReply, kHold, 101}}},
    // One fixed number for holds, which hold 5 took as its own: the kind looks as if it echoed.
    // Hold 5 gives up on a further frame; its number's replies then cost two holds, not every
    // hold until the numbers come round.
    {"AFixedNumberThatOnceMatchedItsRequest",
     {{Step::kSend, kHold, 5},
      {Step::kReply, kHold, 5},
      {Step::kGiveUp, kHold, 5},
      {Step::kSend, kHold, 6},
      {Step::kReply, kHold, 5, kLate},
      {Step::kTimedOut, 0, 0},
      {Step::kGiveUp, kHold, 6},
      {Step::kSend, kHold, 7},
      {Step::kReply, kHold, 5, kLate},
      {Step::kTimedOut, 0, 0},
      {Step::kGiveUp, kHold, 7},
      {Step::kSend, kHold, 8},
      {Step::kReply, kHold, 5},
      {Step::kSend, kHold, 9},
      {Step::kReply, kHold, 5}}},
};

INSTANTIATE_TEST_SUITE_P(Replies, LateRepliesAfterATimeOut, ::testing::ValuesIn(kCourses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vomtel::test
