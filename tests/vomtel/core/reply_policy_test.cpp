// Which replies a session's waits take and which they drop after requests gave up on theirs:
// a reply of another class and code is never taken, a reply an owed request may have sent is
// that request's (the server answers in order), and a number once given up tells copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "vomtel/core/reply_policy.h"
#include "vomtel/core/stream.h"

namespace vomtel::test {
namespace {

constexpr std::uint8_t kCallClass = 0x41;
constexpr std::uint8_t kServiceClass = 0x45;
constexpr std::uint8_t kHold = 0x5A;
constexpr std::uint8_t kMakeCall = 0x0A;
constexpr std::uint8_t kStatus = 0x6E;    // an agent status query (service class)
constexpr std::uint8_t kInsert = 0xC9;    // an answer read from its first byte (service class)

// A reply's head: class and code at bytes 3-4, the echoed number at bytes 12-13.
Stream Reply(std::uint8_t cls, std::uint8_t code, std::uint16_t number) {
  Stream s;
  s.PutU8(0xA2).PutU8(0).PutU8(11).PutU8(cls).PutU8(code).PutU8(0).PutU16(0).PutU32(1);
  s.PutU16(number);
  return s;
}

constexpr auto kTake = ReplyVerdict::kTake;
constexpr auto kLate = ReplyVerdict::kLateRequest;
constexpr auto kStray = ReplyVerdict::kOutOfPlace;

// One step of a session's requests and replies.
struct Step {
  enum Kind { kSend, kSendWhole, kGiveUp, kAbandon, kSentWithoutReply, kReply } kind;
  std::uint8_t code;
  std::uint16_t number;  // the request's (send, give up) or the reply's echo
  ReplyVerdict expected = kTake;
  bool couldTake = false;  // a dropped reply the waiting request could have taken
  std::uint8_t cls = kCallClass;
};

struct Course {
  const char* name;
  std::vector<Step> steps;
};

void PrintTo(const Course& c, std::ostream* os) { *os << c.name; }

class RepliesAfterGiveUps : public ::testing::TestWithParam<Course> {};

TEST_P(RepliesAfterGiveUps, AreTakenOnlyByTheirOwnRequest) {
  GivenUpReplies replies;
  AwaitedReply awaited;
  int index = 0;
  for (const Step& step : GetParam().steps) {
    ++index;
    switch (step.kind) {
      case Step::kSend:
      case Step::kSendWhole:
        awaited.kind = step.kind == Step::kSend ? AwaitedReply::Kind::kNumbered
                                                : AwaitedReply::Kind::kWhole;
        awaited.cls = step.cls;
        awaited.code = step.code;
        awaited.number = step.number;
        replies.Forget(awaited);
        break;
      case Step::kGiveUp:
        replies.GiveUp(step.cls, step.code, step.number, false, GaveUp::kReply);
        break;
      case Step::kAbandon:
        replies.GiveUp(step.cls, step.code, step.number, false, GaveUp::kAnswer);
        break;
      case Step::kSentWithoutReply:
        replies.GiveUp(step.cls, step.code, step.number, false, GaveUp::kUnanswered);
        break;
      case Step::kReply: {
        bool couldTake = false;
        const ReplyVerdict verdict =
            replies.Judge(Reply(step.cls, step.code, step.number), awaited, false, &couldTake);
        EXPECT_EQ(static_cast<int>(verdict), static_cast<int>(step.expected))
            << "step " << index << " (reply " << step.number << ")";
        EXPECT_EQ(couldTake, step.couldTake) << "step " << index;
        break;
      }
    }
  }
}

const Course kCourses[] = {
    // A server that echoes the numbers: hold 5's late reply comes while hold 6 waits.
    {"LateReplyThatEchoesItsNumber",
     {{Step::kSend, kHold, 5},
      {Step::kGiveUp, kHold, 5},
      {Step::kSend, kHold, 6},
      {Step::kReply, kHold, 5, kLate, true},
      {Step::kReply, kHold, 6}}},
    // The same server sends the late reply twice, the second time after hold 6 gave up too:
    // the copy stays late for every later hold.
    {"CopyOfALateReply",
     {{Step::kSend, kHold, 5},
      {Step::kGiveUp, kHold, 5},
      {Step::kSend, kHold, 6},
      {Step::kReply, kHold, 5, kLate, true},
      {Step::kGiveUp, kHold, 6},
      {Step::kSend, kHold, 7},
      {Step::kReply, kHold, 5, kLate, true},
      {Step::kReply, kHold, 6, kLate, true},
      {Step::kReply, kHold, 7},
      {Step::kSend, kHold, 8},
      {Step::kReply, kHold, 5, kLate, true},
      {Step::kReply, kHold, 8}}},
    // A server that echoes one fixed number: the first hold reply after hold 2 gave up is
    // hold 2's, the next one hold 3's.
    {"OneFixedNumber",
     {{Step::kSend, kHold, 1},
      {Step::kReply, kHold, 9},
      {Step::kSend, kHold, 2},
      {Step::kGiveUp, kHold, 2},
      {Step::kSend, kHold, 3},
      {Step::kReply, kHold, 9, kLate, true},
      {Step::kReply, kHold, 9}}},
    // The fixed number is that of the request that gave up: its late reply, then the next
    // hold's reply, which echoes a given-up number and so may be a copy: not taken.
    {"OneFixedNumberThatOfTheRequestThatGaveUp",
     {{Step::kSend, kHold, 9},
      {Step::kGiveUp, kHold, 9},
      {Step::kSend, kHold, 10},
      {Step::kReply, kHold, 9, kLate, true},
      {Step::kReply, kHold, 9, kLate, true}}},
    // A reply echoing the waiting request's own number while an earlier hold is owed may be
    // that hold's (a server that echoes one fixed number): never taken.
    {"OwnNumberWhileAnEarlierRequestIsOwed",
     {{Step::kSend, kHold, 1},
      {Step::kGiveUp, kHold, 1},
      {Step::kSend, kHold, 2},
      {Step::kReply, kHold, 2, kLate, true}}},
    // A reply of another class or code is never the waiting request's, and an owed request
    // of another kind costs this one nothing.
    {"AnotherKindIsNeverTaken",
     {{Step::kSend, kMakeCall, 10},
      {Step::kReply, kStatus, 10, kStray, false, kServiceClass},
      {Step::kReply, kHold, 10, kStray},
      {Step::kReply, kMakeCall, 10},
      {Step::kSend, kStatus, 11, kTake, false, kServiceClass},
      {Step::kGiveUp, kStatus, 11, kTake, false, kServiceClass},
      {Step::kSend, kMakeCall, 12},
      {Step::kReply, kStatus, 99, kLate, false, kServiceClass},
      {Step::kReply, kMakeCall, 99}}},
    // An answer read from its first byte is known by its class alone: its reply is taken
    // whatever bytes 4 and 12-13 hold, an owed request of its class comes first, and one of
    // another class is no reply of it.
    {"AnswerReadFromItsFirstByte",
     {{Step::kSendWhole, kInsert, 20, kTake, false, kServiceClass},
      {Step::kReply, kCallClass, 20, kStray},
      {Step::kReply, 0x00, 7, kTake, false, kServiceClass},
      {Step::kSend, kStatus, 21, kTake, false, kServiceClass},
      {Step::kGiveUp, kStatus, 21, kTake, false, kServiceClass},
      {Step::kSendWhole, kInsert, 22, kTake, false, kServiceClass},
      {Step::kReply, kStatus, 99, kLate, true, kServiceClass},
      {Step::kReply, 0x00, 7, kTake, false, kServiceClass}}},
    // An abandoned answer stays owed: its frames keep being dropped, and so is any reply
    // its kind may take while it is owed.
    {"AbandonedAnswer",
     {{Step::kAbandon, kStatus, 30, kTake, false, kServiceClass},
      {Step::kSend, kStatus, 31, kTake, false, kServiceClass},
      {Step::kReply, kStatus, 30, kLate, true, kServiceClass},
      {Step::kReply, kStatus, 30, kLate, true, kServiceClass},
      {Step::kReply, kStatus, 31, kLate, true, kServiceClass},
      {Step::kSend, kMakeCall, 32},
      {Step::kReply, kMakeCall, 32}}},
    // A request sent without a reply that the server answers, echoing its number: the reply
    // is dropped, and the next request of its kind takes its own.
    {"SentWithoutAReply",
     {{Step::kSentWithoutReply, kHold, 40},
      {Step::kSend, kHold, 41},
      {Step::kReply, kHold, 40, kLate, true},
      {Step::kReply, kHold, 41}}},
    // The same answered with one fixed number: the first reply of its kind may be its own, so
    // it is dropped; the next one is the waiting request's. Each of two unanswered requests
    // accounts for one reply.
    {"SentWithoutAReplyAnsweredWithAFixedNumber",
     {{Step::kSentWithoutReply, kHold, 42},
      {Step::kSentWithoutReply, kHold, 43},
      {Step::kSend, kHold, 44},
      {Step::kReply, kHold, 9, kLate, true},
      {Step::kReply, kHold, 9, kLate, true},
      {Step::kReply, kHold, 9}}},
    // A reply of another kind taken after a request sent without a reply shows that its reply,
    // in order, came or never will: the next request of its kind takes the first reply.
    {"SentWithoutAReplySettledByALaterReply",
     {{Step::kSentWithoutReply, kHold, 45},
      {Step::kSend, kMakeCall, 46},
      {Step::kReply, kMakeCall, 9},
      {Step::kSend, kHold, 47},
      {Step::kReply, kHold, 9}}},
    // The same for a request that gave up and whose reply never came, and for an abandoned
    // answer: once a later request has taken its reply, neither costs its kind anything.
    {"GivenUpSettledByALaterReply",
     {{Step::kSend, kHold, 50},
      {Step::kGiveUp, kHold, 50},
      {Step::kAbandon, kStatus, 51, kTake, false, kServiceClass},
      {Step::kSend, kMakeCall, 52},
      {Step::kReply, kMakeCall, 52},
      {Step::kSend, kHold, 53},
      {Step::kReply, kHold, 53},
      {Step::kSend, kStatus, 54, kTake, false, kServiceClass},
      {Step::kReply, kStatus, 54, kTake, false, kServiceClass}}},
};

INSTANTIATE_TEST_SUITE_P(Replies, RepliesAfterGiveUps, ::testing::ValuesIn(kCourses),
                         [](const auto& info) { return std::string(info.param.name); });

// Requests sent without a reply to a server that never answers them: however many, and across
// the wrap of the 16-bit numbers, they are one record per kind, and the next request of another
// kind that takes its reply ends it.
TEST(UnansweredRequests, AreOneRecordPerKindUntilALaterReply) {
  GivenUpReplies replies;
  for (std::uint32_t i = 0; i < 70000; ++i) {
    const auto number = static_cast<std::uint16_t>(i);
    replies.GiveUp(kServiceClass, i % 2 == 0 ? 0xC0 : 0xC1, number, false, GaveUp::kUnanswered);
  }
  EXPECT_EQ(replies.Records(), 2u);
  EXPECT_EQ(replies.Owed(), 70000u);
  const AwaitedReply hold{AwaitedReply::Kind::kNumbered, kCallClass, kHold, 7, 0};
  replies.Forget(hold);
  EXPECT_EQ(replies.Judge(Reply(kCallClass, kHold, 7), hold), kTake);
  EXPECT_EQ(replies.Records(), 0u);
}

}  // namespace
}  // namespace vomtel::test
