// The program's answer to a make call: the reply first, then the call's events in order, even
// when the events are due at once.
#include "tools/ctisim/make_call_answer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "tools/ctisim/call_events.h"
#include "tools/ctisim/frame.h"
#include "tools/ctisim/frame_reader.h"
#include "tools/ctisim/loopback_client.h"
#include "tools/ctisim/sim_server.h"

namespace ctisim {
namespace {

constexpr Millis kWait{10000};

// The local time an event's head carries, in whole seconds.
std::time_t EventStamp(const Bytes& event) {
  std::tm t{};
  t.tm_year = FrameReader(event, 8).GetU16() - 1900;
  t.tm_mon = event.at(10) - 1;
  t.tm_mday = event.at(11);
  t.tm_hour = event.at(12);
  t.tm_min = event.at(13);
  t.tm_sec = event.at(14);
  t.tm_isdst = -1;
  return std::mktime(&t);
}

TEST(MakeCallAnswer, TheReplyGoesOutBeforeTheCallsEvents) {
  // the simulator's clock: time() may read a coarser clock a moment behind it
  auto now = [] { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); };
  const std::time_t before = now();
  SimServer sim;
  int asked_for = 0;
  MakeCallEvents events;
  events.count = 5;
  events.spacing = Millis{0};  // every event due as soon as it is queued
  sim.SetRule(kClassCall, kCodeMakeCall, MakeCallRule(sim, events, [&](int connection) {
                asked_for = connection;
                return std::uint8_t{0};
              }));
  LoopbackClient client(sim.Address(), sim.Port());
  ASSERT_TRUE(client.connected());
  Frame call;
  call.PutU32(0x00010001).PutU16(7).PutStr8("3001").PutStr8("0212345678");
  ASSERT_TRUE(client.Write(RequestFrame({kClassCall, kCodeMakeCall, 0, 0}, call.bytes())));

  const auto reply = client.ReadFrame(kWait);
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[0], kReplyFrame);
  EXPECT_EQ(FrameReader(*reply, 8).GetU32(), 1u);
  EXPECT_EQ(FrameReader(*reply, 12).GetU16(), 7);
  for (std::uint8_t code : {kEventOriginated, kEventDelivered, kEventEstablished,
                            kEventConnectionCleared, kEventOriginated}) {
    const auto event = client.ReadFrame(kWait);
    ASSERT_TRUE(event);
    EXPECT_EQ((*event)[0], 0xA1);
    EXPECT_EQ((*event)[4], code);
    FrameReader body(*event, 30);
    EXPECT_EQ(body.GetStr8(), "3001");
    EXPECT_EQ(body.GetU32(), 1007u);  // the call id follows the request's number
    // stamped with the time it went out
    EXPECT_GE(EventStamp(*event), before);
    EXPECT_LE(EventStamp(*event), now());
    EXPECT_LT(FrameReader(*event, 15).GetU16(), 1000);
  }
  EXPECT_EQ(asked_for, 1);
}

}  // namespace
}  // namespace ctisim
