// The simulator as a peer: a plain POSIX client talks to it over loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "tools/ctisim/envelope.h"
#include "tools/ctisim/frame.h"
#include "tools/ctisim/frame_reader.h"
#include "tools/ctisim/loopback_client.h"
#include "tools/ctisim/sim_server.h"

namespace ctisim {
namespace {

using Clock = std::chrono::steady_clock;
// Drives a SimServer from a real loopback socket and checks both the bytes it answers with and its
// own record of what it decoded. Each test builds frames with OpenFrame and Request, writes them
// through Client and reads the answers with deadlines. It then asks the server what it received
// through Received, CountRequests and JunkReceived. Frames carry an 8-byte header, so the helpers
// read a reply's result at offset 8 and the echoed request number at offset 12. Without a rule,
// the server answers a request with result 1 and the request's number (the close excepted). kWait
// bounds every blocking wait, so a missing frame fails the test instead of hanging it.
constexpr Millis kWait{2000};

// The client side of every test: blocking, with a deadline on every read.
class Client : public LoopbackClient {
 public:
  using LoopbackClient::LoopbackClient;
  // Gives an empty optional when no whole frame came before the deadline; the checks for withheld
  // and silent answers rely on that.
  std::optional<Bytes> ReadFrame(Millis timeout = kWait) { return LoopbackClient::ReadFrame(timeout); }
  bool WaitClosed(Millis timeout = kWait) { return LoopbackClient::WaitClosed(timeout); }
  // ASSERT_TRUE inside a helper returns only from this function on failure, not from the calling
  // test, so the test goes on and its later reads fail on their deadlines.
  void Write(const Bytes& bytes) { ASSERT_TRUE(LoopbackClient::Write(bytes)); }
};

// The body is 1 + 1 + (1 + 4) + (1 + 4) + 2 = 14 bytes, which with the 8-byte header makes the
// 22-byte frame that ReadsNoFasterThanItsPace counts on. The server records the counter as the
// request's number and the header's version byte as its version.
Bytes OpenFrame(std::uint16_t counter = 1, std::uint8_t version = 0) {
  Frame body;
  body.PutU8(1).PutU8(0).PutStr8("3001").PutStr8("test").PutU16(counter);
  return RequestFrame({kClassSession, kCodeOpen, version, 0}, body.bytes());
}

// The body starts with the 32-bit session id 0x00010001 and the 16-bit number the reply must echo,
// then any extra fields; the header's version byte stays 0.
Bytes Request(std::uint8_t cls, std::uint8_t code, std::uint16_t number, const Bytes& fields = {}) {
  Frame body;
  body.PutU32(0x00010001).PutU16(number).PutBytes(fields);
  return RequestFrame({cls, code, 0, 0}, body.bytes());
}

// The 32-bit result follows the 8-byte header, and the echoed number follows the result.
std::uint32_t Result(const Bytes& reply) { return FrameReader(reply, 8).GetU32(); }
std::uint16_t Number(const Bytes& reply) { return FrameReader(reply, 12).GetU16(); }

TEST(CtisimServer, AnswersTheOpenAndEveryRequestByDefault) {
  SimOptions options;
  options.address = "127.0.0.2";
  options.open.session_id = 0x80000005;
  options.open.active_flag = 2;
  options.open.version = 0x50;
  SimServer sim(options);
  Client client("127.0.0.2", sim.Port());
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(sim.WaitForLiveConnections(1, kWait));

  client.Write(OpenFrame(1, 0x28));
  auto open = client.ReadFrame();
  ASSERT_TRUE(open);
  FrameReader r(*open, 5);
  EXPECT_EQ(r.GetU8(), 0x50);  // the configured version byte
  r.Skip(2);
  EXPECT_EQ(r.GetU32(), 1u);           // result, bytes 8-11
  EXPECT_EQ(r.GetU32(), 0x80000005u);  // session id, bytes 12-15
  EXPECT_EQ(r.GetU16(), 1);            // bytes 16-17
  r.Skip(4);
  EXPECT_EQ(r.GetU8(), 2);  // HA flag, byte 22

  client.Write(Request(kClassMonitor, kCodeMonitorStart, 3));
  auto reply = client.ReadFrame();
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[0], kReplyFrame);
  EXPECT_EQ((*reply)[3], kClassMonitor);
  EXPECT_EQ((*reply)[4], kCodeMonitorStart);
  EXPECT_EQ(Result(*reply), 1u);
  EXPECT_EQ(Number(*reply), 3);

  // The close request is sent without waiting and gets no reply.
  client.Write(Request(kClassSession, kCodeClose, 4));
  // Waiting until the server has recorded the close turns the 100 ms read below into a check that
  // no reply came, rather than a race with a close not yet read.
  ASSERT_TRUE(sim.WaitForRequest(kClassSession, kCodeClose, kWait));
  EXPECT_FALSE(client.ReadFrame(Millis{100}));

  // Received lists the requests in arrival order, with the open first; all three came over the one
  // connection.
  const std::vector<ctisim::Request> got = sim.Received();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].number, 1);
  EXPECT_EQ(got[0].version, 0x28);
  EXPECT_EQ(got[1].session_id, 0x00010001u);
  EXPECT_EQ(got[2].connection, got[0].connection);
  EXPECT_EQ(sim.CountRequests(kClassMonitor, kCodeMonitorStart), 1u);
}

TEST(CtisimServer, ReassemblesSplitRequestsAndSkipsJunk) {
  SimServer sim;
  Client client(sim.Address(), sim.Port());
  // Two junk bytes lead the stream; the server counts them and still finds both requests after
  // them.
  Bytes stream{0x00, 0x7F};
  const Bytes first = Request(kClassCall, kCodeMakeCall, 10, Frame().PutStr8("3001").bytes());
  const Bytes second = Request(kClassCall, 0x66, 11);
  stream.insert(stream.end(), first.begin(), first.end());
  stream.insert(stream.end(), second.begin(), second.end());
  // One write per byte makes the server assemble each frame from many reads.
  for (std::uint8_t b : stream) client.Write({b});
  ASSERT_TRUE(sim.WaitForRequestCount(2, kWait));
  const auto got = sim.Received();
  // Fields() starts after the session id and number, so the MakeCall's first field is its str8.
  EXPECT_EQ(got[0].Fields().GetStr8(), "3001");
  // frame is the whole request as written, header included, without the junk bytes before it.
  EXPECT_EQ(got[0].frame, first);
  EXPECT_EQ(got[1].frame, second);
  EXPECT_EQ(sim.JunkReceived(), 2u);
  // Both replies come back, in order.
  EXPECT_EQ(Number(*client.ReadFrame()), 10);
  EXPECT_EQ(Number(*client.ReadFrame()), 11);
}

// A slow server reads its share per period and answers a request only once it has read all of
// it; lifting the pace lets the rest in at once, on a live connection too.
TEST(CtisimServer, ReadsNoFasterThanItsPace) {
  SimServer sim;
  // At most 4 bytes per 50 ms, so the open's reply can only follow the sixth read.
  sim.SetReadPace(4, Millis{50});
  Client client(sim.Address(), sim.Port());
  const Bytes open = OpenFrame();
  ASSERT_EQ(open.size(), 22u);  // six reads of 4 bytes: the last one 250 ms after the first
  const auto written = Clock::now();
  client.Write(open);
  // The long deadline spares a slow machine; only the lower bound on the elapsed time matters.
  ASSERT_TRUE(client.ReadFrame(Millis{10000}));
  EXPECT_GE(Clock::now() - written, Millis{250});

  // One byte per hour: after its first byte the request waits, so the server has still decoded
  // only the open.
  sim.SetReadPace(1, Millis{3600000});
  client.Write(Request(kClassCall, 0x70, 2));
  EXPECT_FALSE(client.ReadFrame(Millis{100}));  // one byte read, the rest waits an hour
  EXPECT_EQ(sim.RequestCount(), 1u);
  // A zero pace lifts the limit on the live connection, and the waiting bytes are read at once.
  sim.SetReadPace(0, Millis{0});
  const auto reply = client.ReadFrame();
  ASSERT_TRUE(reply);
  EXPECT_EQ(Number(*reply), 2);
}

TEST(CtisimServer, ScriptedWithheldAndDelayedReplies) {
  SimServer sim;
  Client client(sim.Address(), sim.Port());
  // A standing rule for code 0x70: each such request gets result 3500, a number that replaces the
  // echoed one, and the data bytes from offset 14 on.
  ReplyRule failing;
  failing.result = 3500;
  failing.number = 0x7777;
  failing.data = {0xDE, 0xAD};
  sim.SetRule(kClassCall, 0x70, failing);
  ReplyRule withheld;
  withheld.withhold = true;
  // Once-rules for the same key are used in the order added: the first MakeCall is withheld and
  // the second delayed, and later ones fall back to the default.
  sim.AddOnceRule(kClassCall, kCodeMakeCall, withheld);
  ReplyRule late;
  late.shape.delay = Millis{150};
  sim.AddOnceRule(kClassCall, kCodeMakeCall, late);

  client.Write(Request(kClassCall, 0x70, 5));
  auto reply = client.ReadFrame();
  ASSERT_TRUE(reply);
  EXPECT_EQ(Result(*reply), 3500u);
  EXPECT_EQ(Number(*reply), 0x7777);
  EXPECT_EQ(Bytes(reply->begin() + 14, reply->end()), (Bytes{0xDE, 0xAD}));

  client.Write(Request(kClassCall, kCodeMakeCall, 6));  // withheld
  ASSERT_TRUE(sim.WaitForRequest(kClassCall, kCodeMakeCall, kWait));
  EXPECT_FALSE(client.ReadFrame(Millis{100}));

  const auto sent_at = Clock::now();
  client.Write(Request(kClassCall, kCodeMakeCall, 7));  // delayed
  reply = client.ReadFrame();
  ASSERT_TRUE(reply);
  EXPECT_GE(Clock::now() - sent_at, Millis{150});
  EXPECT_EQ(Number(*reply), 7);

  client.Write(Request(kClassCall, kCodeMakeCall, 8));  // once-rules used up: the default
  reply = client.ReadFrame();
  ASSERT_TRUE(reply);
  EXPECT_EQ(Number(*reply), 8);
  EXPECT_EQ(Result(*reply), 1u);

  sim.SetSilent(true);
  client.Write(Request(kClassCall, 0x70, 9));
  // The last argument counts matching requests: the 0x70 sent here is the second after the one
  // numbered 5, and below no third exists.
  ASSERT_TRUE(sim.WaitForRequest(kClassCall, 0x70, kWait, 2));
  EXPECT_FALSE(client.ReadFrame(Millis{100}));
  // The predicate picks the request numbered 9 out of all those received.
  auto ninth = sim.WaitForRequestMatching([](const ctisim::Request& r) { return r.number == 9; },
                                          kWait);
  ASSERT_TRUE(ninth);
  EXPECT_EQ(ninth->code, 0x70);
  EXPECT_FALSE(sim.WaitForRequest(kClassCall, 0x70, Millis{0}, 3));
}

TEST(CtisimServer, MultiFrameAnswersAndHooks) {
  SimServer sim;
  Client client(sim.Address(), sim.Port());
  // One reply with data {1}, two more frames with data {1} and {0}, then a list frame, 20 ms
  // apart. Byte 14 of each reply frame is its first data byte, so the loop reads 1, 1, 0.
  ReplyRule multi;
  multi.data = {1};
  multi.more = {{1}, {0}};
  multi.lists = {{0xAB, 0xCD}};
  multi.gap = Millis{20};
  sim.SetRule(kClassSession, 0x71, multi);
  client.Write(Request(kClassSession, 0x71, 5));
  for (std::uint8_t more : {1, 1, 0}) {
    auto f = client.ReadFrame();
    ASSERT_TRUE(f);
    EXPECT_EQ((*f)[0], kReplyFrame);
    EXPECT_EQ((*f)[14], more);
  }
  auto list = client.ReadFrame();
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, ListFrame({0xAB, 0xCD}));

  // A hook sees the decoded request, pushes an event before its own reply and drops the link.
  ReplyRule hook;
  // The hook gets the decoded request and returns the frames to send; the event it pushes goes out
  // on the same connection ahead of them.
  hook.hook = [&sim](const ctisim::Request& r) {
    sim.PushEvent(6, Frame().PutStr8("3001").bytes(), {}, r.connection);
    return std::vector<Bytes>{ReplyFrame({r.cls, r.code, 0, 0}, 1, r.number)};
  };
  // After the reply the server closes the link, so the client sees the close and the live count
  // falls to 0.
  hook.drop_after = true;
  sim.SetRule(kClassCall, 0x72, hook);
  client.Write(Request(kClassCall, 0x72, 6));
  auto event = client.ReadFrame();
  ASSERT_TRUE(event);
  EXPECT_EQ((*event)[4], 6);
  auto reply = client.ReadFrame();
  ASSERT_TRUE(reply);
  EXPECT_EQ(Number(*reply), 6);
  EXPECT_TRUE(client.WaitClosed());
  EXPECT_TRUE(sim.WaitForLiveConnections(0, kWait));
}

TEST(CtisimServer, PushesFramesSplitCoalescedAndEnciphered) {
  SimServer sim;
  Client client(sim.Address(), sim.Port());
  ASSERT_TRUE(sim.WaitForLiveConnections(1, kWait));

  const Bytes event = EventFrame(4, Frame().PutStr8("3001").PutU32(1).bytes());
  // Pieces of 1, 1 and 5 bytes and then the rest, so at least four reads see the event.
  SendShape split;
  split.chunks = {1, 1, 5};
  // Far apart, so that a reader kept from the processor on a busy machine still finds each
  // piece alone.
  split.chunk_gap = Millis{150};
  // Send returns how many connections the frame went to.
  EXPECT_EQ(sim.Send(event, kAllConnections, split), 1);
  EXPECT_EQ(client.ReadFrame(), event);
  EXPECT_GE(client.reads(), 4);  // the pieces arrived apart

  // Two frames in one write: the client must split them itself.
  Bytes both = HaNoticeFrame(false);
  const Bytes list = ListFrame({9});
  both.insert(both.end(), list.begin(), list.end());
  sim.Send(both);
  auto ha = client.ReadFrame();
  ASSERT_TRUE(ha);
  EXPECT_EQ((*ha)[4], kEventHaNotice);
  // Byte 31 carries the notice's flag, 0 for false.
  EXPECT_EQ((*ha)[31], 0);
  EXPECT_EQ(client.ReadFrame(), list);

  // The client's OpenEnvelope must recover the exact event from the sealed frame.
  sim.PushEnvelope(event, CipheredNonce(5800));
  auto env = client.ReadFrame();
  ASSERT_TRUE(env);
  EXPECT_EQ(OpenEnvelope(*env), event);
  sim.PushEmptyEnvelope(0x83);
  EXPECT_EQ(client.ReadFrame(), EmptyEnvelope(0x83));

  // A delayed batch lets a later undelayed one pass.
  SendShape later;
  later.delay = Millis{100};
  sim.PushList({1}, kAllConnections, later);
  sim.PushList({2});
  EXPECT_EQ(client.ReadFrame(), ListFrame({2}));
  EXPECT_EQ(client.ReadFrame(), ListFrame({1}));
  EXPECT_TRUE(sim.WaitUntilSent(kWait));

  // Sealing everything the server builds: answers and pushed frames alike.
  sim.SetEnvelopeNonce(CipheredNonce(777));
  client.Write(Request(kClassCall, 0x70, 12));
  env = client.ReadFrame();
  ASSERT_TRUE(env);
  EXPECT_EQ(OpenEnvelope(*env), ReplyFrame({kClassCall, 0x70, 0, 0}, 1, 12));
  sim.PushHaNotice(true);
  env = client.ReadFrame();
  ASSERT_TRUE(env);
  EXPECT_EQ(OpenEnvelope(*env), HaNoticeFrame(true));
  sim.SetEnvelopeNonce(std::nullopt);

  // A 10 ms keep-alive sends empty code-0 events; two in a row show that it repeats, and 0 turns
  // it off.
  sim.SetKeepAlive(Millis{10});
  for (int beat = 0; beat < 2; ++beat) {
    auto f = client.ReadFrame();
    ASSERT_TRUE(f);
    EXPECT_EQ(*f, EventFrame(0, {}));
  }
  sim.SetKeepAlive(Millis{0});
}

TEST(CtisimServer, DropsRefusesAndStopsListening) {
  SimServer sim;
  {
    Client a(sim.Address(), sim.Port());
    Client b(sim.Address(), sim.Port());
    ASSERT_TRUE(sim.WaitForLiveConnections(2, kWait));
    // Both links close at once: the live count is 0 right after the call.
    sim.DropConnections();
    EXPECT_EQ(sim.LiveConnections(), 0);
    EXPECT_TRUE(a.WaitClosed());
    EXPECT_TRUE(b.WaitClosed());
  }
  {
    Client c(sim.Address(), sim.Port());
    ASSERT_TRUE(sim.WaitForLiveConnections(1, kWait));
    sim.PushList({7});
    // The close waits for the pushed list, so the frame arrives before the close.
    sim.CloseAfterSent();
    EXPECT_EQ(c.ReadFrame(), ListFrame({7}));
    EXPECT_TRUE(c.WaitClosed());
  }
  // While not accepting, a connect still completes and is then closed: d sees a close, the
  // accepted total reaches 4 (a, b, c, d) and none stays live.
  sim.SetAccepting(false);
  {
    Client d(sim.Address(), sim.Port());
    EXPECT_TRUE(d.WaitClosed());
    EXPECT_TRUE(sim.WaitForAccepted(4, kWait));
    EXPECT_EQ(sim.LiveConnections(), 0);
  }
  sim.SetAccepting(true);
  // After the stop a new connect fails; the clients after the resume ask Port() again.
  sim.StopListening();
  EXPECT_FALSE(Client(sim.Address(), sim.Port()).connected());
  ASSERT_TRUE(sim.ResumeListening());
  Client e(sim.Address(), sim.Port());
  ASSERT_TRUE(e.connected());
  e.Write(Request(kClassCall, 0x70, 1));
  EXPECT_TRUE(e.ReadFrame());
  // Stop also closes the live connection.
  sim.Stop();
  EXPECT_TRUE(e.WaitClosed());
}

TEST(CtisimServer, RefusesAddressesOutsideLoopback) {
  SimOptions options;
  options.address = "0.0.0.0";
  // A bind outside loopback throws from the constructor.
  EXPECT_THROW(SimServer{options}, std::runtime_error);
}

}  // namespace
}  // namespace ctisim
