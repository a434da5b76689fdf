// Bad input from callers, through the C interface, on a gate of the process's adapter opened on
// the simulator: counts out of range, texts over their limits, records whose texts have no NUL
// (each record at the end of its memory, an unreadable page right after it, so a read past the
// record faults), null texts, and pointers that the library must not read at all (an unreadable
// page). A refusal must come back with its documented code and send nothing: every case ends
// with a marker request, and the requests the server received before the marker are the case's.
// Built with AddressSanitizer, the bytes that the library never reads are poisoned as well.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tools/ctisim/frame.h"
#include "tools/ctisim/sim_server.h"
#include "vomtel/core/orba_adapter.h"
#include "vomtel/core/timings.h"
#include "vomtel/vomtel.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Puts each argument of the C interface at the very end of readable memory and checks what the
// library reads and sends. FencedBytes maps pages with a PROT_NONE page after the caller's bytes,
// Fenced<T> copies a record to that spot, and Unreadable() hands out a pointer into a guard page
// itself. The fixture opens one gate per test on its own SimServer. SentBy, ExpectRefused and
// ExpectSent learn what a call sent by following it with a marker request, and table-driven tests
// feed rows of calls through them. Under AddressSanitizer these macros also mark bytes inside the
// readable part that must not be read.
#define BAD_INPUT_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define BAD_INPUT_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
// The no-op forms evaluate both arguments cast to void, so neither counts as unused in a build
// without the sanitizer.
#define BAD_INPUT_POISON(address, size) ((void)(address), (void)(size))
#define BAD_INPUT_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace {

using namespace std::chrono_literals;
using ctisim::Bytes;
using ctisim::Request;

// Class bytes the tests look for in the server's record: kCall for the call requests, kService for
// the service and query requests, kIvr for the IVR ones.
constexpr std::uint8_t kCall = 0x41;
constexpr std::uint8_t kService = 0x45;
constexpr std::uint8_t kIvr = 0x57;

// sysconf's page size, the unit of mmap and mprotect below.
std::size_t PageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

// `readable` bytes of caller memory followed by an unreadable page: Data() + readable is the
// first byte that faults.
class FencedBytes {
 public:
  // Maps enough whole pages for `readable` bytes plus one more, makes that last page unreadable
  // and places data_ so that its bytes end right at it. With a 4096-byte page and readable 100:
  // pages = 1, size_ = 8192, the guard starts at base_ + 4096 and data_ = base_ + 3996. With
  // readable 0 the mapping is the guard page alone and data_ is its first byte. Because data_ is
  // the page end minus readable, its alignment follows readable.
  explicit FencedBytes(std::size_t readable) : readable_(readable) {
    const std::size_t page = PageSize();
    const std::size_t pages = (readable + page - 1) / page;
    size_ = (pages + 1) * page;
    void* map = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) throw std::runtime_error("mmap");
    base_ = static_cast<std::uint8_t*>(map);
    if (mprotect(base_ + pages * page, page, PROT_NONE) != 0) throw std::runtime_error("mprotect");
    data_ = base_ + pages * page - readable;
  }
  // The marks are lifted before the unmap, so that memory mapped later at the same addresses is
  // not reported as poisoned.
  ~FencedBytes() {
    for (const auto& [at, size] : poisoned_) BAD_INPUT_UNPOISON(at, size);
    munmap(base_, size_);
  }
  // Copies are deleted because each object owns its mapping; two owners would unmap it twice.
  FencedBytes(const FencedBytes&) = delete;
  FencedBytes& operator=(const FencedBytes&) = delete;

  std::uint8_t* Data() const { return data_; }
  std::size_t Readable() const { return readable_; }
  // Bytes the library must not read (only marked in a build with AddressSanitizer).
  void Poison(std::size_t offset, std::size_t size) {
    BAD_INPUT_POISON(data_ + offset, size);
    // Kept so that the destructor can lift each mark.
    poisoned_.emplace_back(data_ + offset, size);
  }

 private:
  // How many bytes before the guard page the caller may read.
  std::size_t readable_;
  // The whole mapping, readable pages and guard page, as munmap needs it.
  std::size_t size_ = 0;
  // Start of the mapping.
  std::uint8_t* base_ = nullptr;
  // First caller byte: base_ + pages × page − readable.
  std::uint8_t* data_ = nullptr;
  // Each poisoned range as (start, size).
  std::vector<std::pair<std::uint8_t*, std::size_t>> poisoned_;
};

// A copy of a caller's record of which only the first `readable` bytes can be read.
template <class T>
class Fenced {
 public:
  // Copies only the first `readable` bytes; when readable is below sizeof(T), the rest of the
  // object lies on the guard page and any read of it faults. The page end is page-aligned, so
  // data_ is aligned for T only when readable is a multiple of alignof(T), which the check
  // enforces.
  explicit Fenced(const T& record, std::size_t readable = sizeof(T)) : bytes_(readable) {
    EXPECT_EQ(readable % alignof(T), 0u);
    std::memcpy(bytes_.Data(), &record, readable);
  }
  // The record as the library sees it: its last readable byte sits just before the guard page.
  T* get() const { return reinterpret_cast<T*>(bytes_.Data()); }
  void Poison(std::size_t offset, std::size_t size) { bytes_.Poison(offset, size); }

 private:
  FencedBytes bytes_;
};

// A pointer to memory that faults when read: for the arguments the library never reads.
const void* Unreadable() {
  // One guard page for the whole run, as a function-local static made on first use and kept until
  // exit. FencedBytes(0) puts Data() at the start of the PROT_NONE page, so the first byte read
  // through it faults.
  static FencedBytes page(0);
  return page.Data();
}
// Typed views of the same page for arguments declared as private data or text.
const PrivateDataBlock* NoPriv() { return static_cast<const PrivateDataBlock*>(Unreadable()); }
const char* UnreadableText() { return static_cast<const char*>(Unreadable()); }

// Value-initialised, so a text shorter than Text keeps a NUL after it; std::min cuts a longer text
// at sizeof Text, and a text that long leaves the block with no NUL.
UserDataBlock Block(std::string_view text) {
  UserDataBlock block{};
  block.Length = -1;  // never read
  std::memcpy(block.Text, text.data(), std::min(text.size(), sizeof block.Text));
  return block;
}

// Call id 9 and device 3001 by default; strcpy needs the device text, NUL included, to fit Device.
ConnectionId Call(std::int32_t id = 9, const char* device = "3001") {
  ConnectionId call{};
  call.CallId = id;
  std::strcpy(call.Device, device);
  return call;
}

// The request's fields as Request::Fields gives them, turned into a byte string; the marker check
// compares it and ExpectFieldsSent counts bytes in it.
std::string Fields(const Request& r) {
  ctisim::FrameReader in = r.Fields();
  const Bytes rest = in.GetBytes(in.remaining());
  return std::string(rest.begin(), rest.end());
}

// Big-endian 16 bits at `at`; e.g. bytes 0x07 0xD0 give 2000. A body too short for both bytes
// gives 0xFFFF, so the empty Request{} that a failed ExpectSent returns fails the comparison
// instead of being read out of bounds.
std::uint16_t U16At(const Bytes& body, std::size_t at) {
  return at + 1 < body.size() ? static_cast<std::uint16_t>(body[at] << 8 | body[at + 1]) : 0xFFFF;
}

// Each test gets its own SimServer and a gate opened on it through the public open call. The
// timings changed in SetUp belong to the process-wide adapter, so TearDown must put them back.
class BadInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vomtel::OrbaAdapter& adapter = vomtel::OrbaAdapter::Instance();
    // The adapter's timings as they were, for TearDown.
    saved_ = adapter.GetTimings();
    vomtel::Timings timings = saved_;
    timings.replyUnit = 300ms;  // every request here is answered at once: only a fault waits
    timings.conferenceWait = 50ms;
    adapter.SetTimings(timings);
    DeviceRecord device{};
    device.HeaderByte = 0x30;
    device.LinkMode = 4;
    std::strcpy(device.Device, "3001");
    // A fatal failure here skips the test body but TearDown still runs; gate_ is then still -1,
    // and GateNumbersWithoutAGateSendNothing shows that a close of such a number is a no-op.
    ASSERT_EQ(vomtelOpenServer(&gate_, 0, &device, server_.Address().c_str(), server_.Port(),
                               "TCPIP", "badin", 1, 0),
              VOMTEL_OK);
  }
  void TearDown() override {
    // The gate closes while server_ still runs, since members are destroyed only after TearDown.
    vomtelCloseServer(gate_, 0);
    vomtel::OrbaAdapter::Instance().SetTimings(saved_);
  }

  // The requests that `call` made the server receive, in order: a marker request follows the
  // call on the same link, and everything before it is the call's.
  std::vector<Request> SentBy(const std::function<void()>& call) {
    // Clearing first leaves only this call's requests and the marker in the record.
    server_.ClearReceived();
    call();
    // The marker goes out on the same gate after the call returns; the check below expects it to
    // be the last request recorded.
    EXPECT_EQ(vomtelSetAgentFlag(gate_, 0, "marker", 1), VOMTEL_OK);
    std::vector<Request> sent = server_.Received();
    // The marker's fields: the str8 of "marker" (length byte 6 and six letters) and the flag 1, 1
    // + 6 + 1 = 8 bytes.
    const bool marker = !sent.empty() && sent.back().cls == kService && sent.back().code == 0x5A &&
                        Fields(sent.back()) == std::string("\x06marker\x01", 8);
    EXPECT_TRUE(marker) << "the marker request did not come last";
    // Only a recognised marker is removed; otherwise the whole record comes back along with the
    // failure.
    if (marker) sent.pop_back();
    return sent;
  }

  // Expects `call` to give `code` and to send nothing.
  void ExpectRefused(const std::string& what, int code, const std::function<int()>& call) {
    // A refusal means the expected code and an empty record; calls that must only send nothing use
    // this with VOMTEL_OK.
    int got = 0;
    const std::vector<Request> sent = SentBy([&] { got = call(); });
    EXPECT_EQ(got, code) << what;
    // The conditional's int operand makes the code print as a hex number rather than as a
    // character.
    EXPECT_TRUE(sent.empty()) << what << ": a refused call sent " << sent.size()
                              << " request(s), the first 0x" << std::hex
                              << (sent.empty() ? 0 : sent[0].code);
  }

  // Expects `call` to send a request of (cls, code) and returns it with the call's result.
  std::pair<int, Request> ExpectSent(const std::string& what, std::uint8_t cls, std::uint8_t code,
                                     const std::function<int()>& call) {
    int got = 0;
    // Other requests from the call are allowed; the first with the class and code is returned.
    const std::vector<Request> sent = SentBy([&] { got = call(); });
    const auto it = std::find_if(sent.begin(), sent.end(),
                                 [&](const Request& r) { return r.cls == cls && r.code == code; });
    EXPECT_NE(it, sent.end()) << what << ": no request 0x" << std::hex << int(cls) << " 0x"
                              << int(code) << " went out";
    // A default Request when none matched, so callers can still read its empty body.
    return {got, it == sent.end() ? Request{} : *it};
  }

  // Constructed with the fixture, before SetUp, so the open in SetUp finds it ready to connect to.
  ctisim::SimServer server_;
  // -1 until SetUp's open writes the gate number; several tests assert that it is 0.
  int gate_ = -1;
  vomtel::Timings saved_;
};

// ---- Counts -------------------------------------------------------------------------------

TEST_F(BadInputTest, DeviceCountsOutsideTheirRangeAreRefusedBeforeTheListIsRead) {
  DeviceRecord device{};
  device.DeviceType = 2;
  // With an unreadable list, a refusal that reads even one number first faults the test.
  const auto* unreadable = static_cast<const uint32_t*>(Unreadable());
  // Just past the limit, a value whose low 16 bits are 0 (65536), and both ends of int.
  for (int count : {INT_MIN, -2, VOMTEL_MAX_DEVICES + 1, 65536, INT_MAX}) {
    ExpectRefused("count " + std::to_string(count), VOMTEL_TOO_MANY_DEVICES,
                  [&] { return vomtelMultiAddDevice(gate_, 0, &device, count, unreadable); });
  }
  // A null record is refused even when count 0 needs no list.
  ExpectRefused("null record, count 0", VOMTEL_NULL_ARGUMENT,
                [&] { return vomtelMultiAddDevice(gate_, 0, nullptr, 0, nullptr); });
  const uint32_t withZero[] = {3001, 0, 3003};
  // A zero among the numbers counts as a null argument, not as a bad count.
  ExpectRefused("a device number 0", VOMTEL_NULL_ARGUMENT,
                [&] { return vomtelMultiAddDevice(gate_, 0, &device, 3, withZero); });

  // 0 (no list needed) and 2000 (the whole list, to the last byte of the caller's array) go out.
  auto none = ExpectSent("count 0", kService, 0x64,
                         [&] { return vomtelMultiAddDevice(gate_, 0, &device, 0, unreadable); });
  // The count sits at bytes 8-9 of the body: here 0, with no number after it.
  EXPECT_EQ(none.first, VOMTEL_OK);
  EXPECT_EQ(U16At(none.second.body, 8), 0);
  // The numbers 4000 to 5999, copied so that the last of them ends at the guard page: reading a
  // 2001st number faults.
  std::vector<uint32_t> numbers(VOMTEL_MAX_DEVICES);
  for (std::size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<uint32_t>(4000 + i);
  FencedBytes fenced(numbers.size() * sizeof(uint32_t));
  std::memcpy(fenced.Data(), numbers.data(), fenced.Readable());
  auto all = ExpectSent("count 2000", kService, 0x64, [&] {
    return vomtelMultiAddDevice(gate_, 0, &device, VOMTEL_MAX_DEVICES,
                                reinterpret_cast<const uint32_t*>(fenced.Data()));
  });
  EXPECT_EQ(all.first, VOMTEL_OK);
  EXPECT_EQ(U16At(all.second.body, 8), VOMTEL_MAX_DEVICES);
  // Two bytes of count at offset 8 and four bytes per number: 10 + 4 × 2000 = 8010 bytes.
  EXPECT_EQ(all.second.body.size(), 10u + 4u * VOMTEL_MAX_DEVICES);
}

TEST_F(BadInputTest, CallbackCampaignAnswersSendTheLowSixteenBitsOfTheirCount) {
  // A count whose low 16 bits are 0 or negative sends no entry and reads none.
  const auto* unreadable = static_cast<const CallbackCampaignEntry*>(Unreadable());
  // As signed 16-bit values, the low bits are: INT_MIN 0, -1 -1, 0 0, 65536 0, INT_MAX -1 (0xFFFF)
  // and 0x18000 -32768 (0x8000). Every one is 0 or negative, and the entries pointer is
  // unreadable.
  for (int count : {INT_MIN, -1, 0, 65536, INT_MAX, 0x18000}) {
    auto sent = ExpectSent("count " + std::to_string(count), kService, 0xC8, [&] {
      return vomtelCallbackCampaignResult(gate_, 3, 0, 44, count, unreadable);
    });
    EXPECT_EQ(sent.first, VOMTEL_OK) << count;
    // The entry count sits at bytes 14-15, and a 16-byte body holds no entry.
    EXPECT_EQ(U16At(sent.second.body, 14), 0) << count;
    EXPECT_EQ(sent.second.body.size(), 16u) << count;
  }
  // 680 entries fill one request; 681 do not.
  for (int n : {680, 681}) {
    // Room for exactly n entries, ending at the guard page and filled with 0x11 so that the
    // entries are not all zero.
    FencedBytes fenced(static_cast<std::size_t>(n) * sizeof(CallbackCampaignEntry));
    std::memset(fenced.Data(), 0x11, fenced.Readable());
    const auto* entries = reinterpret_cast<const CallbackCampaignEntry*>(fenced.Data());
    if (n == 681) {
      ExpectRefused("681 entries", VOMTEL_TOO_MANY_DEVICES,
                    [&] { return vomtelCallbackCampaignResult(gate_, 3, 0, 44, n, entries); });
      continue;
    }
    auto sent = ExpectSent("680 entries", kService, 0xC8, [&] {
      // 680 + 0x10000 = 66216, whose low 16 bits are 680: the count goes out as 680, and all 680
      // entries are read up to the guard page.
      return vomtelCallbackCampaignResult(gate_, 3, 0, 44, n + 0x10000, entries);
    });
    EXPECT_EQ(sent.first, VOMTEL_OK);
    EXPECT_EQ(U16At(sent.second.body, 14), 680);
  }
}

// A count past what one request holds is refused before the entries are read: the caller's
// array may hold fewer entries than a count it got wrong.
TEST_F(BadInputTest, CallbackCampaignAnswerRefusesItsCountBeforeReadingTheEntries) {
  // Room for 681 entries while the count says 32767: any read of an entry past the 681st faults.
  FencedBytes fenced(681 * sizeof(CallbackCampaignEntry));
  const auto* entries = reinterpret_cast<const CallbackCampaignEntry*>(fenced.Data());
  ExpectRefused("count 32767", VOMTEL_TOO_MANY_DEVICES,
                [&] { return vomtelCallbackCampaignResult(gate_, 3, 0, 44, 0x7FFF, entries); });
}

// Reply data for the ready-agent lists: a 16-bit count, then n entries that differ only in the
// text "a<i>" and the number 3001 + i.
ctisim::Bytes ReadyData(int n) {
  ctisim::Frame f;
  f.PutU16(static_cast<std::uint16_t>(n));
  for (int i = 0; i < n; ++i) {
    f.PutStr8(std::string("a").append(std::to_string(i))).PutStr8("name").PutU32(11).PutStr8("G").PutU32(21);
    f.PutStr8("P").PutU32(3001 + i).PutU8(1).PutU16(30);
  }
  return f.Take();
}

// Reply data for the busy-agent list: a 16-bit count and n entries, each with the text "e<i>" and
// the number 3001 + i.
ctisim::Bytes BusyData(int n) {
  ctisim::Frame f;
  f.PutU16(static_cast<std::uint16_t>(n));
  for (int i = 0; i < n; ++i)
    f.PutStr8(std::string("e").append(std::to_string(i))).PutU32(3001 + i).PutU8(1).PutU16(5);
  return f.Take();
}

// Reply data for the skill list: a 16-bit count and n entries of 4 + 4 + 4 + 1 + 2 = 15 bytes.
ctisim::Bytes SkillData(int n) {
  ctisim::Frame f;
  f.PutU16(static_cast<std::uint16_t>(n));
  for (int i = 0; i < n; ++i) f.PutU32(11).PutU32(21).PutU32(31 + i).PutU8(3).PutU16(9);
  return f.Take();
}

// Reply data for the status list: a flag byte that is 1 when another frame follows, two more
// bytes, a 32-bit count and n entries.
ctisim::Bytes StatusData(bool more, int n) {
  ctisim::Frame f;
  f.PutU8(more ? 1 : 0).PutU8(0).PutU8(3).PutU32(static_cast<std::uint32_t>(n));
  for (int i = 0; i < n; ++i) {
    f.PutU16(10).PutU16(20).PutU32(100 + i).PutStr8("agent").PutU32(3000 + i);
  }
  return f.Take();
}

// The list queries with a maximum count, the server answering three entries: whatever the
// count, the result is the server's, and at most max(count, 0) entries are written into an
// array that ends where its room ends.
TEST_F(BadInputTest, MaximumCountsOfEveryRangeBoundTheEntriesWritten) {
  // The server answers three entries, and every maximum below is checked against this.
  constexpr int kAnswered = 3;
  ctisim::ReplyRule status;
  // The status query answers in two frames: three entries with the flag set, then none with it
  // clear.
  status.data = StatusData(true, kAnswered);
  status.more = {StatusData(false, 0)};
  server_.SetRule(kService, 0xBE, status);
  const std::pair<std::uint8_t, Bytes> answers[] = {{0x98, ReadyData(kAnswered)},
                                                    {0x60, ReadyData(kAnswered)},
                                                    {0x97, BusyData(kAnswered)},
                                                    {0x5D, SkillData(kAnswered)}};
  for (const auto& [code, data] : answers) {
    ctisim::ReplyRule rule;
    rule.data = data;
    server_.SetRule(kService, code, rule);
  }
  ASSERT_EQ(gate_, 0) << "the busy-agent queries work on gate 0";

  using List = std::function<int(int max, void* entries, uint32_t* count)>;
  // Each list query with its entry size, so one loop can fence an array of the right length for
  // any of them.
  const struct {
    const char* name;
    std::size_t size;
    List call;
  } lists[] = {
      {"vomtelAgentReadyGet", sizeof(AgentReadyEntry),
       [&](int max, void* e, uint32_t* n) {
         return vomtelAgentReadyGet(gate_, 0, 1, 2, max, static_cast<AgentReadyEntry*>(e), n);
       }},
      {"vomtelAgentReadyGetII", sizeof(AgentReadyExEntry),
       [&](int max, void* e, uint32_t* n) {
         return vomtelAgentReadyGetII(gate_, 0, 1, 2, max, static_cast<AgentReadyExEntry*>(e), n);
       }},
      {"vomtelAgentReadyGetEx", sizeof(AgentReadyExEntry),
       [&](int max, void* e, uint32_t* n) {
         return vomtelAgentReadyGetEx(gate_, 0, 1, 2, max, static_cast<AgentReadyExEntry*>(e), n);
       }},
      {"vomtelAgentBusyGet", sizeof(AgentReadyEntry),
       [&](int max, void* e, uint32_t* n) {
         return vomtelAgentBusyGet(gate_, 0, 1, 2, max, static_cast<AgentReadyEntry*>(e), n);
       }},
      {"vomtelAgentBusyGetII", sizeof(AgentReadyEntry),
       [&](int max, void* e, uint32_t* n) {
         return vomtelAgentBusyGetII(gate_, 0, 0, 1, 2, max, static_cast<AgentReadyEntry*>(e), n);
       }},
      {"vomtelAgentStatusGet", sizeof(AgentStatusEntry),
       [&](int max, void* e, uint32_t* n) {
         return vomtelAgentStatusGet(gate_, 0, 1, max, 1, 2, static_cast<AgentStatusEntry*>(e), n,
                                     0);
       }},
      {"vomtelAgentSkillGet", sizeof(SkillAgentEntry),
       [&](int max, void* e, uint32_t* n) {
         return vomtelAgentSkillGet(gate_, 0, max, 2, static_cast<SkillAgentEntry*>(e), n);
       }},
  };
  for (const auto& list : lists) {
    for (int max : {INT_MIN, -1, 0, 1, 2, 65536 + 1, INT_MAX}) {
      // The room the caller gives is max clamped to 0..3: INT_MIN → 0, 2 → 2, 65537 → 3. A 16-bit
      // cut of 65537 would be 1, so a count of 3 here shows that the maximum is taken whole.
      const std::size_t room = static_cast<std::size_t>(std::clamp(max, 0, kAnswered));
      // The array ends at the guard page, so writing one entry beyond the room faults.
      FencedBytes fenced(room * list.size);
      // A value no answer gives, so a count left unwritten fails the check.
      uint32_t count = 0xEEEEEEEE;
      const int got =
          list.call(max, room ? fenced.Data() : const_cast<void*>(Unreadable()), &count);
      EXPECT_EQ(got, VOMTEL_OK) << list.name << " " << max;
      // The count reports the entries written, at most the room, not the three the server sent.
      EXPECT_EQ(count, room) << list.name << " " << max;
    }
  }

  // The count queries count what the server answered, whatever the maximum.
  using Count = std::function<int(int max, int* count)>;
  // These also take a maximum but report the server's count.
  const std::pair<const char*, Count> counts[] = {
      {"vomtelAgentReadyGetCount",
       [&](int max, int* n) { return vomtelAgentReadyGetCount(gate_, 0, 1, 2, max, n); }},
      {"vomtelAgentReadyGetCountII",
       [&](int max, int* n) { return vomtelAgentReadyGetCountII(gate_, 0, 0, 1, 2, max, n); }},
      {"vomtelAgentBusyGetCount",
       [&](int max, int* n) { return vomtelAgentBusyGetCount(gate_, 0, 1, 2, max, n); }},
      {"vomtelAgentBusyGetCountII",
       [&](int max, int* n) { return vomtelAgentBusyGetCountII(gate_, 0, 0, 1, 2, max, n); }},
  };
  for (const auto& [name, call] : counts) {
    for (int max : {INT_MIN, -1, 0, INT_MAX}) {
      // -7 is never a count, so a count left unwritten fails.
      int count = -7;
      EXPECT_EQ(call(max, &count), VOMTEL_OK) << name << " " << max;
      EXPECT_EQ(count, kAnswered) << name << " " << max;
    }
  }
}

// Counts that only travel to the server: any value goes out, none is refused.
TEST_F(BadInputTest, CountsThatOnlyTravelGoOutWhateverTheirValue) {
  // Each value must produce its request; two of the calls must also return VOMTEL_OK.
  for (int n : {INT_MIN, -1, 0, INT_MAX}) {
    const std::string at = std::string(" ").append(std::to_string(n));
    uint32_t count = 0;
    SkillCountEntry entry{};
    EXPECT_EQ(
        ExpectSent("vomtelAgentGetBySkill" + at, kService, 0x61,
                   [&] { return vomtelAgentGetBySkill(gate_, 0, 1, 7, 3, n, &count, &entry); })
            .first,
        VOMTEL_OK);
    EXPECT_EQ(ExpectSent("vomtelCallingListService" + at, kService, 0xD5,
                         [&] { return vomtelCallingListService(gate_, 0, 0, 2, 3, n, 1); })
                  .first,
              VOMTEL_OK);
    int rows = 0;
    UserDataBlock query = Block("select 1");
    UserDataBlock result = Block("");
    ExpectSent("vomtelSQLQuery" + at, kService, 0x5E,
               [&] { return vomtelSQLQuery(gate_, 0, "3001", n, ',', &query, &rows, &result); });
    CampaignListHandleRecord handle{};
    // The handle's count travels with the request; its file name is checked in
    // BlackListAndCallingListRecordsAreReadToTheirFieldsOnly.
    handle.ListCount = n;
    ExpectSent("vomtelSetCampaignListHandle" + at, kService, 0xF5,
               [&] { return vomtelSetCampaignListHandle(gate_, 0, &handle); });
  }
}

TEST_F(BadInputTest, CampaignScheduleAndSkillCountsBeyondTheirArraysAreRefused) {
  uint32_t id = 0;
  // Negative or too large, every value lies outside the schedule array; these refusals use the
  // text code VOMTEL_TEXT_TOO_LONG.
  for (std::int16_t n : {std::int16_t{-1}, std::int16_t{INT16_MIN}, std::int16_t{INT16_MAX}}) {
    CampaignRecord campaign{};
    campaign.ScheduleCnt = n;
    ExpectRefused("schedules " + std::to_string(n), VOMTEL_TEXT_TOO_LONG,
                  [&] { return vomtelCreateCampaignEx(gate_, 0, &id, &campaign); });
  }
  // For skills, only the two ends of int16.
  for (std::int16_t n : {std::int16_t{INT16_MIN}, std::int16_t{INT16_MAX}}) {
    CampaignRecord campaign{};
    campaign.SkillCnt = n;
    ExpectRefused("skills " + std::to_string(n), VOMTEL_TEXT_TOO_LONG,
                  [&] { return vomtelCreateCampaignEx(gate_, 0, &id, &campaign); });
  }
  // Full arrays go out (with texts without a NUL in CampaignRecordsAreReadToTheirFieldsOnly).
  CampaignRecord campaign{};
  // Four schedules and five skills fill both arrays and go out as request 0xFA.
  campaign.ScheduleCnt = 4;
  campaign.SkillCnt = 5;
  ExpectSent("four schedules, five skills", kService, 0xFA,
             [&] { return vomtelCreateCampaignEx(gate_, 0, &id, &campaign); });
}

// ---- Texts over their limits --------------------------------------------------------------

struct LimitRow {
  // Shown in failure messages.
  const char* name;
  // Class and code of the request that a text at the limit must send.
  std::uint8_t cls;
  std::uint8_t code;
  // The longest text that goes out; limit + 1 bytes must be refused.
  std::size_t limit;
  int refused;  // the result of a text one byte over the limit
  // Calls the export on a gate with the text under test in one position and valid values
  // elsewhere.
  std::function<int(int gate, const char* text)> call;
};

std::vector<LimitRow> LimitRows() {
  // A str8 has one length byte, so at most 255 bytes.
  constexpr std::size_t kStr8 = 255;
  // The UUI limit of the make-call family, the consultation and the one-step conference.
  constexpr std::size_t kUui = 32;
  // The limit of UEI data blocks.
  constexpr std::size_t kUei = 1024;
  // The limit of CI data blocks.
  constexpr std::size_t kCi = 128;
  constexpr int kLong = VOMTEL_TEXT_TOO_LONG;
  // Wraps Block for the data-block rows, which capture it by value.
  auto ub = [](const char* t) { return Block(t); };
  std::vector<LimitRow> rows = {
      // Dialling: the make-call family shares one body; its UUI limit is checked in each.
      {"vomtelMakeCall callingDn", kCall, 0x65, kStr8, kLong,
       [](int g, const char* t) {
         // NoPriv() points at the guard page, so a row whose private data is read faults.
         return vomtelMakeCall(g, 0, t, "3002", "", "", "", nullptr, nullptr, nullptr, NoPriv());
       }},
      {"vomtelMakeCall calledDn", kCall, 0x65, kStr8, kLong,
       [](int g, const char* t) {
         return vomtelMakeCall(g, 0, "3001", t, "", "", "", nullptr, nullptr, nullptr, NoPriv());
       }},
      {"vomtelMakeCall accountCode", kCall, 0x65, kStr8, kLong,
       [](int g, const char* t) {
         return vomtelMakeCall(g, 0, "3001", "3002", "", t, "", nullptr, nullptr, nullptr,
                               NoPriv());
       }},
      {"vomtelMakeCall authCode", kCall, 0x65, kStr8, kLong,
       [](int g, const char* t) {
         return vomtelMakeCall(g, 0, "3001", "3002", "", "", t, nullptr, nullptr, nullptr,
                               NoPriv());
       }},
      {"vomtelMakeCall UEI", kCall, 0x65, kUei, kLong,
       [ub](int g, const char* t) {
         const UserDataBlock b = ub(t);
         return vomtelMakeCall(g, 0, "3001", "3002", "", "", "", nullptr, &b, nullptr, NoPriv());
       }},
      {"vomtelMakeCall CI", kCall, 0x65, kCi, kLong,
       [ub](int g, const char* t) {
         const UserDataBlock b = ub(t);
         return vomtelMakeCall(g, 0, "3001", "3002", "", "", "", nullptr, nullptr, &b, NoPriv());
       }},
      {"vomtelObservationCall UUI", kCall, 0x65, kUui, kLong,
       [](int g, const char* t) {
         return vomtelObservationCall(g, 0, "3001", "3002", t, "", "", nullptr, nullptr, nullptr,
                                      NoPriv());
       }},
      {"vomtelObservationTalkCall UUI", kCall, 0x65, kUui, kLong,
       [](int g, const char* t) {
         return vomtelObservationTalkCall(g, 0, "3001", "3002", t, "", "", nullptr, nullptr,
                                          nullptr, NoPriv());
       }},
      {"vomtelWhisperCall UUI", kCall, 0x65, kUui, kLong,
       [](int g, const char* t) {
         return vomtelWhisperCall(g, 0, "3001", "3002", t, "", "", nullptr, nullptr, nullptr,
                                  NoPriv());
       }},
      // Consultation and one-step conference: UUI 32.
      {"vomtelConsultationCall calledDn", kCall, 0x3C, kStr8, kLong,
       [](int g, const char* t) {
         const ConnectionId c = Call();
         // Unreadable() is passed where the consultation call must read nothing.
         return vomtelConsultationCall(g, 0, &c, t, Unreadable(), "", "", "", Unreadable(), nullptr,
                                       nullptr, NoPriv());
       }},
      {"vomtelConsultationCall UUI", kCall, 0x3C, kUui, kLong,
       [](int g, const char* t) {
         const ConnectionId c = Call();
         return vomtelConsultationCall(g, 0, &c, "3002", Unreadable(), t, "", "", Unreadable(),
                                       nullptr, nullptr, NoPriv());
       }},
      {"vomtelConsultationCall accountCode", kCall, 0x3C, kStr8, kLong,
       [](int g, const char* t) {
         const ConnectionId c = Call();
         return vomtelConsultationCall(g, 0, &c, "3002", Unreadable(), "", t, "", Unreadable(),
                                       nullptr, nullptr, NoPriv());
       }},
      {"vomtelConsultationCall authCode", kCall, 0x3C, kStr8, kLong,
       [](int g, const char* t) {
         const ConnectionId c = Call();
         return vomtelConsultationCall(g, 0, &c, "3002", Unreadable(), "", "", t, Unreadable(),
                                       nullptr, nullptr, NoPriv());
       }},
      {"vomtelConsultationCall UEI", kCall, 0x3C, kUei, kLong,
       [ub](int g, const char* t) {
         const ConnectionId c = Call();
         const UserDataBlock b = ub(t);
         return vomtelConsultationCall(g, 0, &c, "3002", Unreadable(), "", "", "", Unreadable(), &b,
                                       nullptr, NoPriv());
       }},
      {"vomtelConsultationCall CI", kCall, 0x3C, kCi, kLong,
       [ub](int g, const char* t) {
         const ConnectionId c = Call();
         const UserDataBlock b = ub(t);
         return vomtelConsultationCall(g, 0, &c, "3002", Unreadable(), "", "", "", Unreadable(),
                                       nullptr, &b, NoPriv());
       }},
      {"vomtelOneStepConference calledDn", kCall, 0x3C, kStr8, kLong,
       [](int g, const char* t) {
         const ConnectionId c = Call();
         return vomtelOneStepConference(g, 0, &c, t, Unreadable(), "", Unreadable(), nullptr,
                                        nullptr, NoPriv());
       }},
      {"vomtelOneStepConference UUI", kCall, 0x3C, kUui, kLong,
       [](int g, const char* t) {
         const ConnectionId c = Call();
         return vomtelOneStepConference(g, 0, &c, "3002", Unreadable(), t, Unreadable(), nullptr,
                                        nullptr, NoPriv());
       }},
      {"vomtelOneStepConference UEI", kCall, 0x3C, kUei, kLong,
       [ub](int g, const char* t) {
         const ConnectionId c = Call();
         const UserDataBlock b = ub(t);
         return vomtelOneStepConference(g, 0, &c, "3002", Unreadable(), "", Unreadable(), &b,
                                        nullptr, NoPriv());
       }},
      {"vomtelOneStepConference CI", kCall, 0x3C, kCi, kLong,
       [ub](int g, const char* t) {
         const ConnectionId c = Call();
         const UserDataBlock b = ub(t);
         return vomtelOneStepConference(g, 0, &c, "3002", Unreadable(), "", Unreadable(), nullptr,
                                        &b, NoPriv());
       }},
      // Single-step requests: their UUI is a plain text (255).
      {"vomtelSingleStepTransfer calledDn", kCall, 0xAC, kStr8, kLong,
       [](int g, const char* t) {
         const ConnectionId c = Call();
         return vomtelSingleStepTransfer(g, 0, &c, t, 1, Unreadable(), "", Unreadable(),
                                         Unreadable(), nullptr, nullptr);
       }},
      {"vomtelSingleStepTransfer UUI", kCall, 0xAC, kStr8, kLong,
       [](int g, const char* t) {
         const ConnectionId c = Call();
         return vomtelSingleStepTransfer(g, 0, &c, "3002", 1, Unreadable(), t, Unreadable(),
                                         Unreadable(), nullptr, nullptr);
       }},
      {"vomtelSingleStepTransfer UEI", kCall, 0xAC, kUei, kLong,
       [ub](int g, const char* t) {
         const ConnectionId c = Call();
         const UserDataBlock b = ub(t);
         return vomtelSingleStepTransfer(g, 0, &c, "3002", 1, Unreadable(), "", Unreadable(),
                                         Unreadable(), &b, nullptr);
       }},
      {"vomtelSingleStepTransfer CI", kCall, 0xAC, kCi, kLong,
       [ub](int g, const char* t) {
         const ConnectionId c = Call();
         const UserDataBlock b = ub(t);
         return vomtelSingleStepTransfer(g, 0, &c, "3002", 1, Unreadable(), "", Unreadable(),
                                         Unreadable(), nullptr, &b);
       }},
      // Its account and authorisation codes are not read.
      {"vomtelSingleStepConference callingDn", kCall, 0xAD, kStr8, kLong,
       [](int g, const char* t) {
         // The account and authorisation code arguments point at the guard page.
         return vomtelSingleStepConference(g, 0, 9, t, "3002", 1, "", UnreadableText(),
                                           UnreadableText(), Unreadable(), nullptr, nullptr);
       }},
      {"vomtelSingleStepConference calledDn", kCall, 0xAD, kStr8, kLong,
       [](int g, const char* t) {
         return vomtelSingleStepConference(g, 0, 9, "3001", t, 1, "", UnreadableText(),
                                           UnreadableText(), Unreadable(), nullptr, nullptr);
       }},
      {"vomtelSingleStepConference UUI", kCall, 0xAD, kStr8, kLong,
       [](int g, const char* t) {
         return vomtelSingleStepConference(g, 0, 9, "3001", "3002", 1, t, UnreadableText(),
                                           UnreadableText(), Unreadable(), nullptr, nullptr);
       }},
      {"vomtelSingleStepConference UEI", kCall, 0xAD, kUei, kLong,
       [ub](int g, const char* t) {
         const UserDataBlock b = ub(t);
         return vomtelSingleStepConference(g, 0, 9, "3001", "3002", 1, "", UnreadableText(),
                                           UnreadableText(), Unreadable(), &b, nullptr);
       }},
      {"vomtelSingleStepConference CI", kCall, 0xAD, kCi, kLong,
       [ub](int g, const char* t) {
         const UserDataBlock b = ub(t);
         return vomtelSingleStepConference(g, 0, 9, "3001", "3002", 1, "", UnreadableText(),
                                           UnreadableText(), Unreadable(), nullptr, &b);
       }},
      {"vomtelDivertDeflect divertDn", kCall, 0x51, kStr8, kLong,
       [](int g, const char* t) {
         const ConnectionId c = Call();
         return vomtelDivertDeflect(g, 0, &c, t, "", nullptr, nullptr, NoPriv());
       }},
      {"vomtelDivertDeflect UUI", kCall, 0x51, kStr8, kLong,
       [](int g, const char* t) {
         const ConnectionId c = Call();
         return vomtelDivertDeflect(g, 0, &c, "3009", t, nullptr, nullptr, NoPriv());
       }},
      {"vomtelDivertDirect UEI", kCall, 0x53, kUei, kLong,
       [ub](int g, const char* t) {
         const ConnectionId c = Call();
         const UserDataBlock b = ub(t);
         return vomtelDivertDirect(g, 0, &c, "3009", "", &b, nullptr, NoPriv());
       }},
      {"vomtelDivertDirect CI", kCall, 0x53, kCi, kLong,
       [ub](int g, const char* t) {
         const ConnectionId c = Call();
         const UserDataBlock b = ub(t);
         return vomtelDivertDirect(g, 0, &c, "3009", "", nullptr, &b, NoPriv());
       }},
      {"vomtelSendDTMF digits", kCall, 0xA0, kStr8, kLong,
       [](int g, const char* t) {
         const ConnectionId c = Call();
         return vomtelSendDTMF(g, 0, &c, t, 100, 50);
       }},
      // Phone features and agent state.
      {"vomtelSetFeatureDND device", kCall, 0xDF, kStr8, kLong,
       [](int g, const char* t) { return vomtelSetFeatureDND(g, 0, t, 1, NoPriv()); }},
      {"vomtelSetFeatureForward device", kCall, 0xDE, kStr8, kLong,
       [](int g, const char* t) {
         return vomtelSetFeatureForward(g, 0, t, 1, 1, "3009", NoPriv());
       }},
      {"vomtelSetFeatureForward forwardDn", kCall, 0xDE, kStr8, kLong,
       [](int g, const char* t) {
         return vomtelSetFeatureForward(g, 0, "3001", 1, 1, t, NoPriv());
       }},
      {"vomtelSetFeatureMicrophoneMute device", kCall, 0xE3, kStr8, kLong,
       [](int g, const char* t) { return vomtelSetFeatureMicrophoneMute(g, 0, t, 1); }},
      {"vomtelSetFeatureSpeakerMute device", kCall, 0xE4, kStr8, kLong,
       [](int g, const char* t) { return vomtelSetFeatureSpeakerMute(g, 0, t, 1); }},
      {"vomtelSetFeatureAutoAnswer device", kCall, 0xE2, kStr8, kLong,
       [](int g, const char* t) { return vomtelSetFeatureAutoAnswer(g, 0, t, 1, NoPriv()); }},
      {"vomtelSetFeatureAgentStatus device", kCall, 0xDD, kStr8, kLong,
       [](int g, const char* t) {
         return vomtelSetFeatureAgentStatus(g, 0, t, 2, "a7", "p", "g", 0, 0, NoPriv());
       }},
      {"vomtelSetFeatureAgentStatus agentId", kCall, 0xDD, kStr8, kLong,
       [](int g, const char* t) {
         return vomtelSetFeatureAgentStatus(g, 0, "3001", 2, t, "p", "g", 0, 0, NoPriv());
       }},
      {"vomtelSetFeatureAgentStatus agentPart", kCall, 0xDD, kStr8, kLong,
       [](int g, const char* t) {
         return vomtelSetFeatureAgentStatus(g, 0, "3001", 2, "a7", t, "g", 0, 0, NoPriv());
       }},
      {"vomtelSetFeatureAgentStatus agentGroup", kCall, 0xDD, kStr8, kLong,
       [](int g, const char* t) {
         return vomtelSetFeatureAgentStatus(g, 0, "3001", 2, "a7", "p", t, 0, 0, NoPriv());
       }},
      {"vomtelRemoveDevice device", kService, 0x50, kStr8, kLong,
       [](int g, const char* t) { return vomtelRemoveDevice(g, 0, t); }},
      {"vomtelSetAgentFlag agentId", kService, 0x5A, kStr8, kLong,
       [](int g, const char* t) { return vomtelSetAgentFlag(g, 0, t, 1); }},
      {"vomtelSetAgentBlocking agentId", kService, 0xCB, kStr8, kLong,
       [](int g, const char* t) { return vomtelSetAgentBlocking(g, 0, t, 30); }},
      {"vomtelSetAgentBlockingEx agentId", kService, 0xCB, kStr8, kLong,
       [](int g, const char* t) {
         // A two-int array for the call's last argument.
         int r[2] = {0, 0};
         return vomtelSetAgentBlockingEx(g, 0, t, 30, 5, "camp", 2, r);
       }},
      {"vomtelSetAgentBlockingEx campaignName", kService, 0xCB, kStr8, kLong,
       [](int g, const char* t) {
         int r[2] = {0, 0};
         return vomtelSetAgentBlockingEx(g, 0, "a7", 30, 5, t, 2, r);
       }},
      {"vomtelPwdConfirm UEI", kService, 0xFC, kUei, kLong,
       [ub](int g, const char* t) {
         const UserDataBlock b = ub(t);
         return vomtelPwdConfirm(g, 0, 3001, 1, &b);
       }},
      {"vomtelSetUEIData UEI", kService, 0xAA, kUei, kLong,
       [ub](int g, const char* t) {
         const UserDataBlock b = ub(t);
         // One call id, passed by pointer with the count 1.
         const int call = 9;
         return vomtelSetUEIData(g, 0, 1, &call, &b);
       }},
      // Queries.
      {"vomtelQueryAgentStatusEx agentId", kService, 0x6E, kStr8, kLong,
       [](int g, const char* t) {
         // A 31-byte name buffer, the size the outputs test fences.
         char name[31];
         int v[5];
         return vomtelQueryAgentStatusEx(g, 0, t, 3001, name, &v[0], &v[1], &v[2], &v[3], &v[4], 0,
                                         0, 0);
       }},
      {"vomtelMultiAgentGet deviceDn", kService, 0xE6, kStr8, kLong,
       [](int g, const char* t) {
         MultiAgentEntry e[1];
         uint32_t n = 0;
         return vomtelMultiAgentGet(g, 0, t, "", e, &n);
       }},
      {"vomtelMultiAgentGet agentId", kService, 0xE6, kStr8, kLong,
       [](int g, const char* t) {
         MultiAgentEntry e[1];
         uint32_t n = 0;
         return vomtelMultiAgentGet(g, 0, "", t, e, &n);
       }},
      {"vomtelWaitTimeGet queueDn", kService, 0x82, kStr8, kLong,
       [](int g, const char* t) {
         int a = 0, b = 0;
         return vomtelWaitTimeGet(g, 0, 1, t, &a, &b);
       }},
      {"vomtelWaitingCallTimePeriod queue", kService, 0x84, kStr8, kLong,
       [](int g, const char* t) {
         WaitingPeriodEntry e[1];
         uint32_t n = 0;
         return vomtelWaitingCallTimePeriod(g, 0, 10, t, &n, e);
       }},
      {"vomtelWaitingCallListOfQue queue", kService, 0x84, kStr8, kLong,
       [](int g, const char* t) {
         WaitingCallEntry e[1];
         uint32_t n = 0;
         return vomtelWaitingCallListOfQue(g, 0, t, &n, e);
       }},
      {"vomtelMaxCallLoadAgent employeeId", kService, 0xD6, kStr8, kLong,
       [](int g, const char* t) {
         CallLoadEntry e[1];
         uint32_t n = 0;
         return vomtelMaxCallLoadAgent(g, 0, t, &n, e);
       }},
      // IVR, SQL and uploads.
      {"vomtelIVRRegisterCall text1", kIvr, 0x3C, kStr8, kLong,
       [](int g, const char* t) { return vomtelIVRRegisterCall(g, 0, 1, 9, t, "", nullptr, 2); }},
      {"vomtelIVRRegisterCall text2", kIvr, 0x3C, kStr8, kLong,
       [](int g, const char* t) { return vomtelIVRRegisterCall(g, 0, 1, 9, "", t, nullptr, 2); }},
      {"vomtelIVRRegisterCall UEI", kIvr, 0x3C, kUei, kLong,
       [ub](int g, const char* t) {
         const UserDataBlock b = ub(t);
         return vomtelIVRRegisterCall(g, 0, 1, 9, "", "", &b, 2);
       }},
      {"vomtelIVRReleaseCall dn", kIvr, 0x3D, kStr8, kLong,
       [](int g, const char* t) { return vomtelIVRReleaseCall(g, 0, 1, 9, t, ""); }},
      {"vomtelIVRReleaseCall targetDn", kIvr, 0x3D, kStr8, kLong,
       [](int g, const char* t) { return vomtelIVRReleaseCall(g, 0, 1, 9, "", t); }},
      {"vomtelIVRAllowRouting text", kIvr, 0x3E, kStr8, kLong,
       [](int g, const char* t) { return vomtelIVRAllowRouting(g, 0, 1, 9, t, 1); }},
      {"vomtelIVRNumberOfWait text", kIvr, 0x3F, kStr8, kLong,
       [](int g, const char* t) {
         int n = 0;
         return vomtelIVRNumberOfWait(g, 0, 1, 9, t, &n);
       }},
      {"vomtelSQLQuery device", kService, 0x5E, kStr8, kLong,
       [ub](int g, const char* t) {
         const UserDataBlock q = ub("select 1");
         UserDataBlock r = ub("");
         int rows = 0;
         return vomtelSQLQuery(g, 0, t, 1, ',', &q, &rows, &r);
       }},
      {"vomtelSQLExecute device", kService, 0xA0, kStr8, kLong,
       [ub](int g, const char* t) {
         const UserDataBlock q = ub("delete x");
         return vomtelSQLExecute(g, 0, t, &q);
       }},
      {"vomtelPutCounselInfo cnid", kService, 0xC1, kStr8, kLong,
       [](int g, const char* t) { return vomtelPutCounselInfo(g, 0, t, 1, "", nullptr); }},
      {"vomtelPutCounselInfo tag", kService, 0xC1, kStr8, kLong,
       [](int g, const char* t) { return vomtelPutCounselInfo(g, 0, "", 1, t, nullptr); }},
      {"vomtelPutCounselInfo attachment", kService, 0xC1, kUei, kLong,
       [ub](int g, const char* t) {
         const UserDataBlock b = ub(t);
         return vomtelPutCounselInfo(g, 0, "", 1, "", &b);
       }},
      {"vomtelPutTraceInfo trace", kService, 0xC0, kUei, kLong,
       [ub](int g, const char* t) {
         const UserDataBlock b = ub(t);
         return vomtelPutTraceInfo(g, 0, 1, 2, "", "", "", "", "", "", 7, "", &b);
       }},
      // Outbound.
      {"vomtelStartSystemPreview agentId", kService, 0xF1, kStr8, kLong,
       [](int g, const char* t) { return vomtelStartSystemPreview(g, 0, 1, 2, t); }},
      {"vomtelStopSystemPreview agentId", kService, 0xF1, kStr8, kLong,
       [](int g, const char* t) { return vomtelStopSystemPreview(g, 0, 1, 2, t); }},
      {"vomtelSysPreviewState agentId", kService, 0xF2, kStr8, kLong,
       [](int g, const char* t) { return vomtelSysPreviewState(g, 0, 1, 2, t, 0); }},
      {"vomtelPreviewMakeCall employeeId", kService, 0xF8, kStr8, kLong,
       [](int g, const char* t) { return vomtelPreviewMakeCall(g, 0, 1, 2, 3, t, 4); }},
  };
  // The trace upload's seven texts and the directory query's eight.
  for (int i = 0; i < 7; ++i) {
    // One row per text position. Capturing i by value gives each lambda its own position; x[6]
    // goes to the argument after the 7.
    rows.push_back(
        {"vomtelPutTraceInfo text", kService, 0xC0, kStr8, kLong, [i](int g, const char* t) {
           const char* x[7] = {"", "", "", "", "", "", ""};
           x[i] = t;
           return vomtelPutTraceInfo(g, 0, 1, 2, x[0], x[1], x[2], x[3], x[4], x[5], 7, x[6],
                                     nullptr);
         }});
  }
  for (int i = 0; i < 8; ++i) {
    // One row per text position; x[7] is the last argument, after the entries and count.
    rows.push_back({"vomtelGetAgent text", kService, 0xC2, kStr8, kLong, [i](int g, const char* t) {
                      const char* x[8] = {"", "", "", "", "", "", "", ""};
                      x[i] = t;
                      std::vector<AgentExEntry> e(1);
                      uint32_t n = 0;
                      return vomtelGetAgent(g, 0, x[0], x[1], x[2], x[3], x[4], x[5], x[6],
                                            e.data(), &n, x[7]);
                    }});
  }
  // The extended directory query: -3025 (negative). Its 21-byte part is in the black-box table.
  for (int i = 0; i < 9; ++i) {
    if (i == 5) continue;
    // Positions 0 to 4 take up to 1024 bytes and the rest up to 255; for one byte more this call
    // gives the code negated.
    rows.push_back({"vomtelGetAgentEx text", kService, 0xC7, i < 5 ? kUei : kStr8,
                    -VOMTEL_TEXT_TOO_LONG, [i](int g, const char* t) {
                      const char* x[9] = {"", "", "", "", "", "", "", "", ""};
                      x[i] = t;
                      std::vector<AgentExEntry> e(1);
                      // 1025 bytes of room for the text written there, as in the outputs test.
                      std::vector<char> reads(1025);
                      uint32_t n = 0;
                      return vomtelGetAgentEx(g, 0, x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7],
                                              e.data(), reads.data(), &n, x[8]);
                    }});
  }
  return rows;
}

// Each text at its limit goes out; one byte more is refused with the documented code and
// sends nothing.
TEST_F(BadInputTest, TextsOverTheirLimitsAreRefusedAndSendNothing) {
  ASSERT_EQ(gate_, 0) << "vomtelSetAgentBlockingEx works on gate 0";
  for (const LimitRow& row : LimitRows()) {
    // For a str8 row, 255 'x' go out and 256 are refused; for a UEI row, 1024 and 1025.
    const std::string at(row.limit, 'x');
    const std::string over(row.limit + 1, 'x');
    ExpectSent(std::string(row.name) + " at its limit", row.cls, row.code,
               [&] { return row.call(gate_, at.c_str()); });
    ExpectRefused(std::string(row.name) + " over its limit", row.refused,
                  [&] { return row.call(gate_, over.c_str()); });
  }
}

// ---- Null texts ---------------------------------------------------------------------------

// Each export is called with null texts and blocks, then with empty ones: the two requests are
// the same bytes.
TEST_F(BadInputTest, NullTextsAndBlocksGoOutAsEmptyTexts) {
  ASSERT_EQ(gate_, 0) << "vomtelSetAgentBlockingEx works on gate 0";
  using Texts = std::function<int(int gate, const char* t, const UserDataBlock* b)>;
  const ConnectionId call = Call();
  const std::pair<const char*, Texts> rows[] = {
      {"vomtelRemoveDevice", [](int g, const char* t, const UserDataBlock*) {
         return vomtelRemoveDevice(g, 0, t);
       }},
      {"vomtelConsultationCall", [&](int g, const char* t, const UserDataBlock* b) {
         // Null texts and blocks in every text and block position; reserved and private-data
         // arguments are null in both sends.
         return vomtelConsultationCall(g, 0, &call, t, nullptr, t, t, t, nullptr, b, b, nullptr);
       }},
      {"vomtelSingleStepTransfer", [&](int g, const char* t, const UserDataBlock* b) {
         return vomtelSingleStepTransfer(g, 0, &call, t, 1, nullptr, t, nullptr, nullptr, b, b);
       }},
      {"vomtelSingleStepConference", [](int g, const char* t, const UserDataBlock* b) {
         return vomtelSingleStepConference(g, 0, 9, t, t, 1, t, t, t, nullptr, b, b);
       }},
      {"vomtelOneStepConference", [&](int g, const char* t, const UserDataBlock* b) {
         return vomtelOneStepConference(g, 0, &call, t, nullptr, t, nullptr, b, b, nullptr);
       }},
      {"vomtelDivertDeflect", [&](int g, const char* t, const UserDataBlock* b) {
         return vomtelDivertDeflect(g, 0, &call, t, t, b, b, nullptr);
       }},
      {"vomtelDivertDirect", [&](int g, const char* t, const UserDataBlock* b) {
         return vomtelDivertDirect(g, 0, &call, t, t, b, b, nullptr);
       }},
      {"vomtelSendDTMF", [&](int g, const char* t, const UserDataBlock*) {
         return vomtelSendDTMF(g, 0, &call, t, 1, 1);
       }},
      {"vomtelObservationCall", [](int g, const char* t, const UserDataBlock* b) {
         return vomtelObservationCall(g, 0, t, t, t, t, t, nullptr, b, b, nullptr);
       }},
      {"vomtelSetFeatureDND", [](int g, const char* t, const UserDataBlock*) {
         return vomtelSetFeatureDND(g, 0, t, 1, nullptr);
       }},
      {"vomtelSetFeatureForward", [](int g, const char* t, const UserDataBlock*) {
         return vomtelSetFeatureForward(g, 0, t, 1, 1, t, nullptr);
       }},
      {"vomtelSetFeatureMicrophoneMute", [](int g, const char* t, const UserDataBlock*) {
         return vomtelSetFeatureMicrophoneMute(g, 0, t, 1);
       }},
      {"vomtelSetFeatureSpeakerMute", [](int g, const char* t, const UserDataBlock*) {
         return vomtelSetFeatureSpeakerMute(g, 0, t, 1);
       }},
      {"vomtelSetFeatureAutoAnswer", [](int g, const char* t, const UserDataBlock*) {
         return vomtelSetFeatureAutoAnswer(g, 0, t, 1, nullptr);
       }},
      {"vomtelSetFeatureAgentStatus", [](int g, const char* t, const UserDataBlock*) {
         return vomtelSetFeatureAgentStatus(g, 0, t, 2, t, t, t, 0, 0, nullptr);
       }},
      {"vomtelSetAgentFlag", [](int g, const char* t, const UserDataBlock*) {
         return vomtelSetAgentFlag(g, 0, t, 1);
       }},
      {"vomtelSetAgentBlocking", [](int g, const char* t, const UserDataBlock*) {
         return vomtelSetAgentBlocking(g, 0, t, 30);
       }},
      {"vomtelSetAgentBlockingEx", [](int g, const char* t, const UserDataBlock*) {
         int r[2] = {0, 0};
         return vomtelSetAgentBlockingEx(g, 0, t, 30, 5, t, 2, r);
       }},
      {"vomtelPwdConfirm", [](int g, const char*, const UserDataBlock* b) {
         return vomtelPwdConfirm(g, 0, 3001, 1, b);
       }},
      {"vomtelSetUEIData", [](int g, const char*, const UserDataBlock* b) {
         const int id = 9;
         return vomtelSetUEIData(g, 0, 1, &id, b);
       }},
      {"vomtelQueryAgentStatusEx", [](int g, const char* t, const UserDataBlock*) {
         char name[31];
         int v[5];
         return vomtelQueryAgentStatusEx(g, 0, t, 1, name, &v[0], &v[1], &v[2], &v[3], &v[4], 0, 0,
                                         0);
       }},
      {"vomtelMultiAgentGet", [](int g, const char* t, const UserDataBlock*) {
         MultiAgentEntry e[1];
         uint32_t n = 0;
         return vomtelMultiAgentGet(g, 0, t, t, e, &n);
       }},
      {"vomtelGetAgent", [](int g, const char* t, const UserDataBlock*) {
         std::vector<AgentExEntry> e(1);
         uint32_t n = 0;
         return vomtelGetAgent(g, 0, t, t, t, t, t, t, t, e.data(), &n, t);
       }},
      {"vomtelGetAgentEx", [](int g, const char* t, const UserDataBlock*) {
         std::vector<AgentExEntry> e(1);
         std::vector<char> reads(1025);
         uint32_t n = 0;
         return vomtelGetAgentEx(g, 0, t, t, t, t, t, t, t, t, e.data(), reads.data(), &n, t);
       }},
      {"vomtelGetAgentCount", [](int g, const char*, const UserDataBlock* b) {
         uint32_t n = 0;
         return vomtelGetAgentCount(g, 0, b, 3, 1, &n);
       }},
      {"vomtelWaitTimeGet", [](int g, const char* t, const UserDataBlock*) {
         int a = 0, b = 0;
         return vomtelWaitTimeGet(g, 0, 1, t, &a, &b);
       }},
      {"vomtelWaitingCallTimePeriod", [](int g, const char* t, const UserDataBlock*) {
         WaitingPeriodEntry e[1];
         uint32_t n = 0;
         return vomtelWaitingCallTimePeriod(g, 0, 10, t, &n, e);
       }},
      {"vomtelWaitingCallListOfQue", [](int g, const char* t, const UserDataBlock*) {
         WaitingCallEntry e[1];
         uint32_t n = 0;
         return vomtelWaitingCallListOfQue(g, 0, t, &n, e);
       }},
      {"vomtelMaxCallLoadAgent", [](int g, const char* t, const UserDataBlock*) {
         CallLoadEntry e[1];
         uint32_t n = 0;
         return vomtelMaxCallLoadAgent(g, 0, t, &n, e);
       }},
      {"vomtelIVRRegisterCall", [](int g, const char* t, const UserDataBlock* b) {
         return vomtelIVRRegisterCall(g, 0, 1, 9, t, t, b, 2);
       }},
      {"vomtelIVRReleaseCall", [](int g, const char* t, const UserDataBlock*) {
         return vomtelIVRReleaseCall(g, 0, 1, 9, t, t);
       }},
      {"vomtelIVRAllowRouting", [](int g, const char* t, const UserDataBlock*) {
         return vomtelIVRAllowRouting(g, 0, 1, 9, t, 1);
       }},
      {"vomtelIVRNumberOfWait", [](int g, const char* t, const UserDataBlock*) {
         int n = 0;
         return vomtelIVRNumberOfWait(g, 0, 1, 9, t, &n);
       }},
      {"vomtelSQLQuery", [](int g, const char* t, const UserDataBlock* b) {
         UserDataBlock r{};
         int rows = 0;
         return vomtelSQLQuery(g, 0, t, 1, ',', b, &rows, &r);
       }},
      {"vomtelSQLExecute", [](int g, const char* t, const UserDataBlock* b) {
         return vomtelSQLExecute(g, 0, t, b);
       }},
      {"vomtelPutTraceInfo", [](int g, const char* t, const UserDataBlock* b) {
         return vomtelPutTraceInfo(g, 0, 1, 2, t, t, t, t, t, t, 7, t, b);
       }},
      {"vomtelPutCounselInfo", [](int g, const char* t, const UserDataBlock* b) {
         return vomtelPutCounselInfo(g, 0, t, 1, t, b);
       }},
      {"vomtelStartSystemPreview", [](int g, const char* t, const UserDataBlock*) {
         return vomtelStartSystemPreview(g, 0, 1, 2, t);
       }},
      {"vomtelStopSystemPreview", [](int g, const char* t, const UserDataBlock*) {
         return vomtelStopSystemPreview(g, 0, 1, 2, t);
       }},
      {"vomtelSysPreviewState", [](int g, const char* t, const UserDataBlock*) {
         return vomtelSysPreviewState(g, 0, 1, 2, t, 0);
       }},
      {"vomtelPreviewMakeCall", [](int g, const char* t, const UserDataBlock*) {
         return vomtelPreviewMakeCall(g, 0, 1, 2, 3, t, 4);
       }},
  };
  // An empty block: all-zero text with Length -1.
  const UserDataBlock empty = Block("");
  // Each request is reduced to class, code and fields, so that the two sends compare as sequences.
  auto shapes = [](const std::vector<Request>& sent) {
    std::vector<std::string> out;
    for (const Request& r : sent) out.push_back(std::string{char(r.cls), char(r.code)} + Fields(r));
    return out;
  };
  for (const auto& [name, call] : rows) {
    int fromNull = 0;
    int fromEmpty = 0;
    // Before C++20 a lambda cannot capture a structured binding, so call is bound by an
    // init-capture.
    const auto nulls =
        shapes(SentBy([&, &call = call] { fromNull = call(gate_, nullptr, nullptr); }));
    const auto empties = shapes(SentBy([&, &call = call] { fromEmpty = call(gate_, "", &empty); }));
    // Without this check, a row that sent nothing either way would pass as equal.
    EXPECT_FALSE(nulls.empty()) << name << ": nothing went out";
    EXPECT_EQ(nulls, empties) << name;
    EXPECT_EQ(fromNull, fromEmpty) << name;
  }
}

// ---- Nulls the black-box table leaves out -------------------------------------------------

TEST_F(BadInputTest, EveryRequiredPointerOfTheRestIsCheckedBeforeAnythingIsSent) {
  const ConnectionId call = Call();
  char name[31];
  int i = 0;
  uint32_t n = 0;
  // 4096 writable bytes for the entry array of rows where the count pointer is the null one.
  std::vector<std::uint8_t> any(4096);
  void* e = any.data();
  UserDataBlock block = Block("");
  ASSERT_EQ(gate_, 0) << "vomtelGetUEIData works on gate 0";
  const std::pair<const char*, std::function<int()>> rows[] = {
      {"vomtelTransferCall held",
       [&] { return vomtelTransferCall(gate_, 0, nullptr, &call, nullptr, nullptr, nullptr); }},
      {"vomtelAlternateCall active",
       [&] { return vomtelAlternateCall(gate_, 0, &call, nullptr, nullptr); }},
      {"vomtelReconnectCall held",
       [&] { return vomtelReconnectCall(gate_, 0, nullptr, &call, nullptr); }},
      {"vomtelConferenceCall active",
       [&] { return vomtelConferenceCall(gate_, 0, &call, nullptr, nullptr, nullptr, nullptr); }},
      {"vomtelAgentReadyGet count",
       [&] {
         return vomtelAgentReadyGet(gate_, 0, 1, 2, 3, static_cast<AgentReadyEntry*>(e), nullptr);
       }},
      {"vomtelAgentReadyGetII count",
       [&] {
         return vomtelAgentReadyGetII(gate_, 0, 1, 2, 3, static_cast<AgentReadyExEntry*>(e),
                                      nullptr);
       }},
      {"vomtelAgentReadyGetEx entries",
       [&] { return vomtelAgentReadyGetEx(gate_, 0, 1, 2, 3, nullptr, &n); }},
      {"vomtelAgentBusyGet count",
       [&] {
         return vomtelAgentBusyGet(gate_, 0, 1, 2, 3, static_cast<AgentReadyEntry*>(e), nullptr);
       }},
      {"vomtelAgentBusyGetII entries",
       [&] { return vomtelAgentBusyGetII(gate_, 0, 0, 1, 2, 3, nullptr, &n); }},
      {"vomtelAgentStatusGet entries",
       [&] { return vomtelAgentStatusGet(gate_, 0, 1, 2, 3, 4, nullptr, &n, 0); }},
      {"vomtelAgentSkillGet count",
       [&] {
         return vomtelAgentSkillGet(gate_, 0, 1, 2, static_cast<SkillAgentEntry*>(e), nullptr);
       }},
      {"vomtelAgentGetBySkill entries",
       [&] { return vomtelAgentGetBySkill(gate_, 0, 1, 2, 3, 4, &n, nullptr); }},
      {"vomtelQueryAgentStatusEx name",
       [&] {
         return vomtelQueryAgentStatusEx(gate_, 0, "a", 1, nullptr, &i, &i, &i, &i, &i, 0, 0, 0);
       }},
      {"vomtelQueryAgentStatusEx mode",
       [&] {
         return vomtelQueryAgentStatusEx(gate_, 0, "a", 1, name, nullptr, &i, &i, &i, &i, 0, 0, 0);
       }},
      {"vomtelQueryAgentStatusEx blendMode",
       [&] {
         return vomtelQueryAgentStatusEx(gate_, 0, "a", 1, name, &i, &i, nullptr, &i, &i, 0, 0, 0);
       }},
      {"vomtelQueryAgentStatusEx blockMode",
       [&] {
         return vomtelQueryAgentStatusEx(gate_, 0, "a", 1, name, &i, &i, &i, nullptr, &i, 0, 0, 0);
       }},
      {"vomtelQueryAgentStatusEx time",
       [&] {
         return vomtelQueryAgentStatusEx(gate_, 0, "a", 1, name, &i, &i, &i, &i, nullptr, 0, 0, 0);
       }},
      {"vomtelMultiAgentGet count",
       [&] {
         return vomtelMultiAgentGet(gate_, 0, "", "", static_cast<MultiAgentEntry*>(e), nullptr);
       }},
      {"vomtelGetSkillMaster entries",
       [&] { return vomtelGetSkillMaster(gate_, 0, 1, nullptr, &n); }},
      {"vomtelGetAgent count",
       [&] {
         return vomtelGetAgent(gate_, 0, "", "", "", "", "", "", "", static_cast<AgentExEntry*>(e),
                               nullptr, "");
       }},
      {"vomtelGetAgentEx entries",
       [&] {
         return vomtelGetAgentEx(gate_, 0, "", "", "", "", "", "", "", "", nullptr, name, &n, "");
       }},
      {"vomtelGetAgentEx count",
       [&] {
         return vomtelGetAgentEx(gate_, 0, "", "", "", "", "", "", "", "",
                                 static_cast<AgentExEntry*>(e), name, nullptr, "");
       }},
      {"vomtelWaitTimeGet first", [&] { return vomtelWaitTimeGet(gate_, 0, 1, "q", nullptr, &i); }},
      {"vomtelWaitingCallTimePeriod count",
       [&] {
         return vomtelWaitingCallTimePeriod(gate_, 0, 1, "q", nullptr,
                                            static_cast<WaitingPeriodEntry*>(e));
       }},
      {"vomtelWaitingCallListOfQue count",
       [&] {
         return vomtelWaitingCallListOfQue(gate_, 0, "q", nullptr,
                                           static_cast<WaitingCallEntry*>(e));
       }},
      {"vomtelMaxCallLoadAgent entries",
       [&] { return vomtelMaxCallLoadAgent(gate_, 0, "e", &n, nullptr); }},
      {"vomtelGetUEIData ci", [&] { return vomtelGetUEIData(gate_, 0, 1, 1, &block, nullptr); }},
      {"vomtelCallbackCampaign count",
       [&] {
         return vomtelCallbackCampaign(gate_, 0, 1, nullptr,
                                       static_cast<CallbackCampaignEntry*>(e));
       }},
  };
  // Each row must be refused with VOMTEL_NULL_ARGUMENT and send nothing.
  for (const auto& [what, call] : rows) ExpectRefused(what, VOMTEL_NULL_ARGUMENT, call);

  // The open with a null gate pointer opens all the same (the next number, not written).
  DeviceRecord device{};
  device.HeaderByte = 0x30;
  std::strcpy(device.Device, "3002");
  EXPECT_EQ(vomtelOpenServer(nullptr, 0, &device, server_.Address().c_str(), server_.Port(), "",
                             "badin", 0, 0),
            VOMTEL_OK);
  // gate_ is 0 (asserted above), so the unwritten number is 1; that gate works, and it is closed
  // here.
  EXPECT_EQ(vomtelMonitorStart(gate_ + 1, 0), VOMTEL_OK);
  EXPECT_EQ(vomtelCloseServer(gate_ + 1, 0), VOMTEL_OK);
}

// ---- Gates that do not exist and opens that cannot be made ---------------------------------

// Gate numbers that no open made, however large or negative: no session (3007), nothing sent on
// the open gate; the close is a no-op, the version 0 and the event poll's kind 999.
TEST_F(BadInputTest, GateNumbersWithoutAGateSendNothing) {
  const ConnectionId call = Call();
  DeviceRecord device{};
  std::strcpy(device.Device, "3001");
  const UserDataBlock statement = Block("delete x");
  // Negative numbers, both ends of int, and numbers above any gate opened here.
  for (int gate : {-1, INT_MIN, INT_MAX, 65536, 256}) {
    const std::string at = " gate " + std::to_string(gate);
    const std::pair<const char*, std::function<int()>> rows[] = {
        {"vomtelMonitorStart", [&] { return vomtelMonitorStart(gate, 0); }},
        {"vomtelMonitorStop", [&] { return vomtelMonitorStop(gate, 0); }},
        {"vomtelAddDevice", [&] { return vomtelAddDevice(gate, 0, &device); }},
        {"vomtelMakeCall",
         [&] {
           return vomtelMakeCall(gate, 0, "1", "2", "", "", "", nullptr, nullptr, nullptr, nullptr);
         }},
        {"vomtelAnswerCall", [&] { return vomtelAnswerCall(gate, 0, &call, nullptr); }},
        {"vomtelSetAgentFlag", [&] { return vomtelSetAgentFlag(gate, 0, "a", 1); }},
        {"vomtelSQLExecute", [&] { return vomtelSQLExecute(gate, 0, "3001", &statement); }},
        {"vomtelIVRReleaseCall", [&] { return vomtelIVRReleaseCall(gate, 0, 1, 2, "", ""); }},
        {"vomtelPutCounselInfo", [&] { return vomtelPutCounselInfo(gate, 0, "", 1, "", nullptr); }},
        {"vomtelBlackListInsertResult",
         [&] { return vomtelBlackListInsertResult(gate, 3, 0, 1); }},
    };
    for (const auto& [name, row] : rows) ExpectRefused(name + at, VOMTEL_NO_SESSION, row);
    // The close succeeds and sends nothing, hence ExpectRefused with VOMTEL_OK.
    ExpectRefused("vomtelCloseServer" + at, VOMTEL_OK, [&] { return vomtelCloseServer(gate, 0); });
    int version = -1;
    EXPECT_EQ(vomtelGetOrbaVersion(gate, &version), VOMTEL_OK) << at;
    EXPECT_EQ(version, 0) << at;
    EventData event{};
    // The poll still succeeds on a missing gate and reports kind 999.
    EXPECT_EQ(vomtelGetEvent(gate, &event, 0), VOMTEL_OK) << at;
    EXPECT_EQ(event.EventKind, 999) << at;
  }
}

// An open whose application name does not fit its str8, or whose server name is null (the
// empty text), connects to nothing: 3014, and the gate number it wrote is free again.
TEST_F(BadInputTest, OpensThatCannotBeMadeSendNothingAndLeaveNoGate) {
  DeviceRecord device{};
  device.HeaderByte = 0x30;
  std::strcpy(device.Device, "3002");
  // 256 bytes, one more than a str8 holds.
  const std::string longName(256, 'a');
  // Compared after the call: the refused open never reached the server.
  const int accepted = server_.AcceptedConnections();
  int first = -1;
  ExpectRefused("application of 256 bytes", VOMTEL_NOT_CONNECTED, [&] {
    return vomtelOpenServer(&first, 0, &device, server_.Address().c_str(), server_.Port(), "",
                            longName.c_str(), 0, 0);
  });
  EXPECT_EQ(server_.AcceptedConnections(), accepted);
  int second = -1;
  ExpectRefused("null server name", VOMTEL_NOT_CONNECTED, [&] {
    return vomtelOpenServer(&second, 0, &device, nullptr, server_.Port(), "", "badin", 0, 0);
  });
  // first was written by the failed open, and the next open got the same number.
  EXPECT_EQ(second, first);  // the failed open's number was free again
  // The number holds no session.
  EXPECT_EQ(vomtelMonitorStart(second, 0), VOMTEL_NO_SESSION);
}

// The log settings with no gate being opened: any level is taken (1), a null, empty or huge
// folder sets nothing (0); nothing is sent.
TEST_F(BadInputTest, LogSettingsTakeAnyLevelAndFolder) {
  // 100000 bytes, far beyond any folder length.
  const std::string huge(100000, 'f');
  const std::pair<int, std::function<int()>> rows[] = {
      {VOMTEL_OK, [] { return vomtelSetLogLevel(INT_MIN); }},
      {VOMTEL_OK, [] { return vomtelSetLogLevel(INT_MAX); }},
      {0, [] { return vomtelSetLogPath(nullptr); }},
      {0, [&] { return vomtelSetLogPath(huge.c_str()); }},
      {0, [] { return vomtelSetIni(INT_MAX, nullptr); }},
      {0, [&] { return vomtelSetIni(INT_MIN, huge.c_str()); }},
  };
  // Each row's result must match and nothing may go out; the marker goes on the fixture's gate.
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    ExpectRefused("row " + std::to_string(i), rows[i].first, rows[i].second);
  }
}

// ---- The entry points that do nothing ------------------------------------------------------

// Every pointer unreadable, every number extreme: they read nothing and send nothing.
TEST_F(BadInputTest, EntryPointsThatDoNothingReadNoArgument) {
  // Every pointer is the guard page, so any read or write through one faults the process.
  void* p = const_cast<void*>(Unreadable());
  const char* t = UnreadableText();
  const int m = INT_MIN;
  const int M = INT_MAX;
  const auto* device = static_cast<const DeviceRecord*>(Unreadable());
  // Expected results: 1 for the first four rows, 2018 for the rest.
  const std::pair<int, std::function<int()>> rows[] = {
      {1, [&] { return vomtelSendMsg(gate_, M, m, M, m, M); }},
      {1, [&] { return vomtelSetPbxID(gate_, M, m); }},
      {1, [&] { return vomtelAgentBusyGetValue(gate_, M, m, M, m, p, p); }},
      {1, [&] { return vomtelAgentReadyGetValue(gate_, M, m, M, m, p, p); }},
      {2018,
       [&] {
         // Even this open's gate pointer is unreadable, so it must not be written either.
         return vomtelOpenServerP(static_cast<int*>(p), M, t, m, t, t, device, t, M, t, t, m, M);
       }},
      {2018, [&] { return vomtelOneStepTransfer(gate_, M, p, p, p, p, p, p, p); }},
      {2018, [&] { return vomtelGetPartMaster(gate_, M, m, M, m, M, m, p, p); }},
      {2018, [&] { return vomtelQueryAgentStatus(gate_, M, p, m, p, p, p); }},
      {2018, [&] { return vomtelAgentReadyGetExu(gate_, M, m, M, m, p, p); }},
      {2018, [&] { return vomtelGetTenantMaster(gate_, M, m, M, m, p, p); }},
      {2018, [&] { return vomtelCallbackListInsertResult(gate_, M, m, M, m, M, m); }},
      {2018, [&] { return vomtelCurrentDN(gate_, M, p); }},
      {2018, [&] { return vomtelEventNotify(gate_, M, p); }},
      {2018, [&] { return vomtelGetEventPoll(gate_, p, M); }},
      {2018, [&] { return vomtelSetCounselResult(gate_, M, p); }},
      {2018, [&] { return vomtelCreateCampaign(gate_, M, p, p); }},
      {2018, [&] { return vomtelErrMsg(gate_, M, m, p); }},
      {2018, [&] { return vomtelPreviewMakeCallResult(gate_, M, m, M); }},
      {2018, [&] { return vomtelSendPopup(gate_, M, t, p); }},
      {2018, [&] { return vomtelSetCounselResultResult(gate_, M, m, M); }},
      {2018, [&] { return vomtelCreateCampaignResult(gate_, M, m, M, m); }},
      {2018, [&] { return vomtelQueryAgentStatusExIII(gate_, M, p, m, p); }},
      {2018, [&] { return vomtelSendData(gate_, M, m, p, M); }},
      {2018, [&] { return vomtelAgentReadyGetW(gate_, M, m, M, m, p, p, M); }},
      {2018, [&] { return vomtelGetGroupMaster(gate_, M, m, M, m, M, p, p); }},
      {2018, [&] { return vomtelSendWebChatMsg(gate_, M, p, p, p, p, m, M); }},
      {2018, [&] { return vomtelAgentBusyGetValueII(gate_, M, m, M, m, M, p, p); }},
      {2018, [&] { return vomtelAgentReadyGetValueII(gate_, M, m, M, m, M, p, p); }},
      {2018, [&] { return vomtelAgentStatusGetII(gate_, M, m, M, M, m, M, p, p, m); }},
      {2018, [&] { return vomtelGetAgentMaster(gate_, M, m, M, m, M, m, M, p, p); }},
      {2018, [&] { return vomtelGetEmployeeMaster(gate_, M, m, M, m, M, m, M, p, p); }},
      {2018, [&] { return vomtelNotifyRecord(gate_, M, m, t, M, t); }},
      {2018, [&] { return vomtelPutTraceInfoEx(gate_, M, m, M, p, p, p, p, p, p, m, p, p); }},
  };
  std::vector<int> got;
  // All rows run inside one SentBy, so the whole list together must send nothing.
  const std::vector<Request> sent = SentBy([&] {
    for (const auto& row : rows) got.push_back(row.second());
  });
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], rows[i].first) << "row " << i;
  EXPECT_TRUE(sent.empty());
}

// ---- Records whose texts have no NUL ------------------------------------------------------

// A text field of a record: where it is, and how many of its bytes must go out (0: none).
struct TextField {
  // Offset of the field in the record.
  std::size_t offset;
  // Bytes the field occupies, all filled with its mark.
  std::size_t size;
  // Bytes of it that must go out: its size when the field is sent whole, fewer when cut, 0 when
  // never sent.
  std::size_t sent;
  std::size_t prefix = 1;  // the length before it: str8 (1) or str16 (2)
};

// Fills every text field with its own byte (none of them 0, none used elsewhere in the
// record) and returns the byte of each field.
std::vector<char> FillTexts(void* record, const std::vector<TextField>& fields) {
  // Marks 'A', 'B' and on, in field order: the callback fields with ExtraText are 23, 'A' to 'W',
  // and the campaign fields are 30, 'A' to '^'.
  std::vector<char> marks;
  auto* bytes = static_cast<std::uint8_t*>(record);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const char mark = static_cast<char>('A' + i);
    std::memset(bytes + fields[i].offset, mark, fields[i].size);
    marks.push_back(mark);
  }
  return marks;
}

// Every field's bytes went out once, whole, behind their length, and nothing of any field more.
void ExpectFieldsSent(const std::string& what, const Request& request,
                      const std::vector<TextField>& fields, const std::vector<char>& marks) {
  const std::string body = Fields(request);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // One count over the whole body checks two things: nothing past `sent` bytes of the field went
    // out, and no byte of it went out twice.
    const auto count = static_cast<std::size_t>(std::count(body.begin(), body.end(), marks[i]));
    EXPECT_EQ(count, fields[i].sent) << what << ": field at offset " << fields[i].offset;
    // Nothing more to check when none was due, or when none came (the count check has already
    // failed then).
    if (fields[i].sent == 0 || count == 0) continue;
    // From the mark's first occurrence, `sent` bytes of it must follow in a row.
    const std::size_t at = body.find(marks[i]);
    EXPECT_EQ(body.substr(at, fields[i].sent), std::string(fields[i].sent, marks[i]))
        << what << ": field at offset " << fields[i].offset << " is not one piece";
    // The length is read big-endian from the `prefix` bytes before the field; e.g. a str16 of 1024
    // bytes has 0x04 0x00 before it. Bytes before the start of the body count as 0.
    std::size_t length = 0;
    for (std::size_t k = fields[i].prefix; k > 0; --k) {
      length = length << 8 | static_cast<std::uint8_t>(at >= k ? body[at - k] : 0);
    }
    EXPECT_EQ(length, fields[i].sent)
        << what << ": length of the field at offset " << fields[i].offset;
  }
}

std::vector<TextField> CallbackTexts() {
  // Each size equals its sent count: every text field of the callback record goes out whole, with
  // no NUL in it.
  std::vector<TextField> f = {{offsetof(CallbackRecord, CustKey), 30, 30},
                              {offsetof(CallbackRecord, CustName), 20, 20},
                              {offsetof(CallbackRecord, CustKey2), 30, 30},
                              {offsetof(CallbackRecord, CustKey3), 30, 30}};
  // CustChar and TelNo are arrays of 20-byte texts, each filled as a field of its own.
  for (std::size_t i = 0; i < 7; ++i)
    f.push_back({offsetof(CallbackRecord, CustChar) + 20 * i, 20, 20});
  for (std::size_t i = 0; i < 5; ++i)
    f.push_back({offsetof(CallbackRecord, TelNo) + 20 * i, 20, 20});
  // TkData: 1024 bytes behind a 16-bit length.
  f.push_back({offsetof(CallbackRecord, TkData), 1024, 1024, 2});
  f.push_back({offsetof(CallbackRecord, MailAdd), 100, 100});
  f.push_back({offsetof(CallbackRecord, SmsPhone), 18, 18});
  f.push_back({offsetof(CallbackRecord, ReCallTime), 20, 20});
  f.push_back({offsetof(CallbackRecord, RecallTelNo), 20, 20});
  f.push_back({offsetof(CallbackRecord, EmployeeId), 32, 32});
  return f;
}

TEST_F(BadInputTest, CallbackRecordsAreReadToTheirFieldsOnly) {
  CallbackRecordEx ex{};
  // CmId and CmSq hold 1 and 2, values that no mark uses.
  ex.Record.CmId = 1;
  ex.Record.CmSq = 2;
  std::vector<TextField> fields = CallbackTexts();
  fields.push_back({offsetof(CallbackRecordEx, ExtraText), 256, 0});  // read, never sent
  const std::vector<char> marks = FillTexts(&ex, fields);
  CallbackResult result{};

  // The plain record: its last eight bytes (not read) lie on the unreadable page.
  {
    Fenced<CallbackRecord> record(ex.Record, offsetof(CallbackRecord, reserved1592));
    // Bytes before CmId must not be read and are poisoned under AddressSanitizer.
    record.Poison(0, offsetof(CallbackRecord, CmId));
    // ExtraText does not belong to the plain record, so it and its mark are dropped.
    const std::vector<TextField> plain(fields.begin(), fields.end() - 1);
    auto sent = ExpectSent("vomtelCallbackListInsert", kService, 0xC9, [&] {
      return vomtelCallbackListInsert(gate_, 0, 44, record.get(), &result);
    });
    ExpectFieldsSent("vomtelCallbackListInsert", sent.second, plain,
                     std::vector<char>(marks.begin(), marks.end() - 1));
  }
  // The extended record: its extra text is read to 255 bytes at most, and not sent.
  {
    Fenced<CallbackRecordEx> record(ex);
    record.Poison(0, offsetof(CallbackRecord, CmId));
    // The embedded record's reserved eight bytes and ExtraText's last byte are poisoned: the text
    // may be read to 255 bytes, not 256.
    record.Poison(offsetof(CallbackRecordEx, Record.reserved1592), 8);
    record.Poison(offsetof(CallbackRecordEx, ExtraText) + 255, 1);
    auto sent = ExpectSent("vomtelCallbackListInsertEx", kService, 0xC9, [&] {
      return vomtelCallbackListInsertEx(gate_, 0, 44, record.get(), &result);
    });
    // All fields, ExtraText with 0 sent: none of its 'W' bytes may appear in the body.
    ExpectFieldsSent("vomtelCallbackListInsertEx", sent.second, fields, marks);
  }
}

TEST_F(BadInputTest, BlackListAndCallingListRecordsAreReadToTheirFieldsOnly) {
  BlackListRecord customer{};
  const std::vector<TextField> texts = {{offsetof(BlackListRecord, CustKey), 31, 31},
                                        {offsetof(BlackListRecord, CustName), 31, 31},
                                        {offsetof(BlackListRecord, CustDate), 21, 21},
                                        {offsetof(BlackListRecord, CustTel), 21, 21},
                                        {offsetof(BlackListRecord, EmployeeId), 32, 32}};
  const std::vector<char> marks = FillTexts(&customer, texts);
  Fenced<BlackListRecord> record(customer);
  record.Poison(0, offsetof(BlackListRecord, CustKey));  // not read
  auto sent = ExpectSent("vomtelBlackListInsert", kService, 0xF7,
                         [&] { return vomtelBlackListInsert(gate_, 0, 5, record.get()); });
  ExpectFieldsSent("vomtelBlackListInsert", sent.second, texts, marks);

  // A 256-byte file name without a NUL does not fit its str8: refused; 255 bytes go out.
  CampaignListHandleRecord handle{};
  // None of these four bytes is 'F', so they add nothing to the count of the name's mark.
  handle.ListCount = 0x01020304;
  // A 256-byte name with no NUL.
  std::memset(handle.FileName, 'F', sizeof handle.FileName);
  {
    Fenced<CampaignListHandleRecord> fenced(handle);
    // Bytes before CiodId are not read.
    fenced.Poison(0, offsetof(CampaignListHandleRecord, CiodId));
    ExpectRefused("vomtelSetCampaignListHandle, 256-byte name", VOMTEL_TEXT_TOO_LONG,
                  [&] { return vomtelSetCampaignListHandle(gate_, 0, fenced.get()); });
  }
  // With a NUL at index 255 the name is 255 bytes, the most a str8 holds.
  handle.FileName[255] = '\0';
  Fenced<CampaignListHandleRecord> fenced(handle);
  fenced.Poison(0, offsetof(CampaignListHandleRecord, CiodId));
  auto listSent = ExpectSent("vomtelSetCampaignListHandle", kService, 0xF5,
                             [&] { return vomtelSetCampaignListHandle(gate_, 0, fenced.get()); });
  // The field's first 255 bytes are 'F' and its last is now 0, so 255 'F' must go out.
  ExpectFieldsSent("vomtelSetCampaignListHandle", listSent.second,
                   {{offsetof(CampaignListHandleRecord, FileName), 256, 255}}, {'F'});
}

TEST_F(BadInputTest, CampaignRecordsAreReadToTheirFieldsOnly) {
  CampaignRecord campaign{};
  campaign.ScheduleCnt = 4;
  campaign.SkillCnt = 5;
  std::vector<TextField> texts;
  // Each text goes out whole up to 255 bytes; only CampaignDesc (257) and CampListQuery (256) are
  // longer.
  auto add = [&](std::size_t offset, std::size_t size) {
    texts.push_back({offset, size, std::min<std::size_t>(size, 255)});
  };
  add(offsetof(CampaignRecord, CampaignName), 31);
  add(offsetof(CampaignRecord, CampaignDesc), 257);
  add(offsetof(CampaignRecord, CampListQuery), 256);
  add(offsetof(CampaignRecord, CampListFile), 104);
  add(offsetof(CampaignRecord, CampPhoneOrder), 12);
  add(offsetof(CampaignRecord, CampTaCode), 10);
  add(offsetof(CampaignRecord, CampDddNum), 6);
  add(offsetof(CampaignRecord, CampCrTm), 20);
  add(offsetof(CampaignRecord, CampCrIp), 20);
  add(offsetof(CampaignRecord, CampUpTm), 20);
  add(offsetof(CampaignRecord, CampUpIp), 18);
  add(offsetof(CampaignRecord, CampSpTel), 16);
  add(offsetof(CampaignRecord, CampObse), 26);
  // Five 101-byte strategies in a row, each a field of its own.
  for (std::size_t i = 0; i < 5; ++i) add(offsetof(CampaignRecord, RedialStrategy) + 101 * i, 101);
  add(offsetof(CampaignRecord, StartData), 9);
  add(offsetof(CampaignRecord, EndData), 9);
  // Four 5-byte start times, then four end times.
  for (std::size_t i = 0; i < 4; ++i) add(offsetof(CampaignRecord, StartTime) + 5 * i, 5);
  for (std::size_t i = 0; i < 4; ++i) add(offsetof(CampaignRecord, EndTime) + 5 * i, 5);
  add(offsetof(CampaignRecord, UserOption), 202);
  add(offsetof(CampaignRecord, CampAni), 23);  // the last field: the unreadable page follows
  const std::vector<char> marks = FillTexts(&campaign, texts);
  uint32_t id = 0;

  // Every field full: the description and the list query do not fit their str8.
  {
    Fenced<CampaignRecord> record(campaign);
    // CampaignDesc and CampListQuery have no NUL within 255 bytes, so the record is refused.
    ExpectRefused("vomtelCreateCampaignEx, full fields", VOMTEL_TEXT_TOO_LONG,
                  [&] { return vomtelCreateCampaignEx(gate_, 0, &id, record.get()); });
  }
  // A NUL at 255 in both lets the record go out, with 255 bytes of each.
  campaign.CampaignDesc[255] = '\0';
  campaign.CampListQuery[255] = '\0';
  Fenced<CampaignRecord> record(campaign);
  auto sent = ExpectSent("vomtelCreateCampaignEx", kService, 0xFA,
                         [&] { return vomtelCreateCampaignEx(gate_, 0, &id, record.get()); });
  ExpectFieldsSent("vomtelCreateCampaignEx", sent.second, texts, marks);
}

// Connection ids and device records end on the unreadable page with a full device number;
// private data and reserved arguments point at it (never read).
TEST_F(BadInputTest, CallsAndDevicesAreReadToTheirFieldsOnly) {
  ConnectionId heldCall{};
  heldCall.CallId = 7;
  // A full 28-byte device number with no NUL, on a record whose end meets the guard page.
  std::memset(heldCall.Device, 'H', sizeof heldCall.Device);
  ConnectionId activeCall{};
  activeCall.CallId = 8;
  std::memset(activeCall.Device, 'A', sizeof activeCall.Device);
  Fenced<ConnectionId> held(heldCall);
  Fenced<ConnectionId> active(activeCall);
  const ConnectionId* h = held.get();
  const ConnectionId* a = active.get();
  const void* x = Unreadable();
  // one: only the held id's device goes out; two: both devices, told apart by the marks 'H' and
  // 'A'.
  const std::vector<TextField> one = {{offsetof(ConnectionId, Device), 28, 28}};
  const std::vector<TextField> two = {{offsetof(ConnectionId, Device), 28, 28},
                                      {offsetof(ConnectionId, Device), 28, 28}};
  const struct {
    const char* name;
    std::uint8_t code;
    // Whether the request carries both ids.
    bool both;
    std::function<int()> call;
  } rows[] = {
      {"vomtelAnswerCall", 0x14, false, [&] { return vomtelAnswerCall(gate_, 0, h, NoPriv()); }},
      {"vomtelClearConnection", 0x28, false,
       [&] { return vomtelClearConnection(gate_, 0, h, NoPriv()); }},
      {"vomtelHoldCall", 0x5A, false, [&] { return vomtelHoldCall(gate_, 0, h, 0, NoPriv()); }},
      {"vomtelRetrieveCall", 0x78, false,
       [&] { return vomtelRetrieveCall(gate_, 0, h, NoPriv()); }},
      {"vomtelAlternateCall", 0x0A, true,
       [&] { return vomtelAlternateCall(gate_, 0, h, a, NoPriv()); }},
      {"vomtelReconnectCall", 0x6E, true,
       [&] { return vomtelReconnectCall(gate_, 0, h, a, NoPriv()); }},
      {"vomtelConferenceCall", 0x32, true,
       [&] { return vomtelConferenceCall(gate_, 0, h, a, x, x, x); }},
      {"vomtelTransferCall", 0x82, true,
       [&] { return vomtelTransferCall(gate_, 0, h, a, x, x, x); }},
      {"vomtelConsultationCall", 0x3C, false,
       [&] {
         return vomtelConsultationCall(gate_, 0, h, "3002", x, "", "", "", x, nullptr, nullptr,
                                       NoPriv());
       }},
      {"vomtelSingleStepTransfer", 0xAC, false,
       [&] {
         return vomtelSingleStepTransfer(gate_, 0, h, "3002", 1, x, "", x, x, nullptr, nullptr);
       }},
      {"vomtelOneStepConference", 0x3C, false,
       [&] {
         return vomtelOneStepConference(gate_, 0, h, "3002", x, "", x, nullptr, nullptr, NoPriv());
       }},
      {"vomtelDivertDeflect", 0x51, false,
       [&] { return vomtelDivertDeflect(gate_, 0, h, "3009", "", nullptr, nullptr, NoPriv()); }},
      {"vomtelDivertDirect", 0x53, false,
       [&] { return vomtelDivertDirect(gate_, 0, h, "3009", "", nullptr, nullptr, NoPriv()); }},
      {"vomtelSendDTMF", 0xA0, false, [&] { return vomtelSendDTMF(gate_, 0, h, "1", 1, 1); }},
  };
  for (const auto& row : rows) {
    auto sent = ExpectSent(row.name, kCall, row.code, row.call);
    if (row.both) {
      ExpectFieldsSent(row.name, sent.second, two, {'H', 'A'});
    } else {
      ExpectFieldsSent(row.name, sent.second, one, {'H'});
    }
  }

  // Device records: the add and the open send the full 24-byte number.
  DeviceRecord device{};
  device.HeaderByte = 0x30;
  device.LinkMode = 4;
  // A 24-byte device number with no NUL.
  std::memset(device.Device, 'D', sizeof device.Device);
  Fenced<DeviceRecord> fenced(device);
  auto added = ExpectSent("vomtelAddDevice", kService, 0x0A,
                          [&] { return vomtelAddDevice(gate_, 0, fenced.get()); });
  ExpectFieldsSent("vomtelAddDevice", added.second, {{offsetof(DeviceRecord, Device), 24, 24}},
                   {'D'});
  int second = -1;
  auto opened = ExpectSent("vomtelOpenServer", kService, 0x46, [&] {
    // The sixth argument, "TCPIP" in SetUp, is the guard page here, so the open must not read it.
    return vomtelOpenServer(&second, 0, fenced.get(), server_.Address().c_str(), server_.Port(),
                            UnreadableText(), "badin", 0, 0);
  });
  EXPECT_EQ(opened.first, VOMTEL_OK);
  // The open request's decoded device number holds all 24 bytes.
  EXPECT_EQ(ctisim::DecodeOpenBody(opened.second.body).dn, std::string(24, 'D'));
  // Closes the second gate, leaving only the fixture's open.
  vomtelCloseServer(second, 0);
}

// Blocks full to their last byte, their length field wrong: the text is read to the end of the
// block. Where the operation has a limit it is refused; otherwise the 1,028 bytes go out.
TEST_F(BadInputTest, DataBlocksAreReadToTheirTextOnly) {
  UserDataBlock full{};
  // Length is poisoned and never read; the text is bounded by Text's 1028 bytes alone, none of
  // them NUL.
  full.Length = INT_MAX;
  std::memset(full.Text, 'U', sizeof full.Text);
  Fenced<UserDataBlock> fenced(full);
  fenced.Poison(0, sizeof full.Length);  // never read
  const UserDataBlock* b = fenced.get();
  const ConnectionId call = Call();
  const int id = 9;
  const std::pair<const char*, std::function<int()>> refused[] = {
      {"vomtelMakeCall UEI",
       [&] {
         return vomtelMakeCall(gate_, 0, "1", "2", "", "", "", nullptr, b, nullptr, NoPriv());
       }},
      {"vomtelDivertDeflect CI",
       [&] { return vomtelDivertDeflect(gate_, 0, &call, "3", "", nullptr, b, NoPriv()); }},
      {"vomtelPwdConfirm", [&] { return vomtelPwdConfirm(gate_, 0, 1, 1, b); }},
      {"vomtelSetUEIData", [&] { return vomtelSetUEIData(gate_, 0, 1, &id, b); }},
      {"vomtelGetAgentCount",
       [&] {
         uint32_t n = 0;
         return vomtelGetAgentCount(gate_, 0, b, 1, 1, &n);
       }},
      {"vomtelIVRRegisterCall",
       [&] { return vomtelIVRRegisterCall(gate_, 0, 1, 2, "", "", b, 3); }},
      {"vomtelPutTraceInfo",
       [&] { return vomtelPutTraceInfo(gate_, 0, 1, 2, "", "", "", "", "", "", 7, "", b); }},
      {"vomtelPutCounselInfo", [&] { return vomtelPutCounselInfo(gate_, 0, "", 1, "", b); }},
  };
  // Each of these calls must refuse a 1028-byte text with VOMTEL_TEXT_TOO_LONG and send nothing.
  for (const auto& [name, row] : refused) ExpectRefused(name, VOMTEL_TEXT_TOO_LONG, row);

  // 1028 bytes behind a 16-bit length, so the bytes 0x04 0x04 come before the text.
  const std::vector<TextField> text = {{offsetof(UserDataBlock, Text), 1028, 1028, 2}};
  const struct {
    const char* name;
    std::uint8_t code;
    std::function<int()> call;
  } sent[] = {
      {"vomtelUserExInfoData", 0x78, [&] { return vomtelUserExInfoData(gate_, 0, 9, b); }},
      {"vomtelSQLQuery", 0x5E,
       [&] {
         int rows = 0;
         UserDataBlock result{};
         return vomtelSQLQuery(gate_, 0, "3001", 1, ',', b, &rows, &result);
       }},
      {"vomtelSQLExecute", 0xA0, [&] { return vomtelSQLExecute(gate_, 0, "3001", b); }},
      {"vomtelCampaignInfo", 0x8C, [&] { return vomtelCampaignInfo(gate_, 0, 9, b); }},
  };
  for (const auto& row : sent) {
    auto got = ExpectSent(row.name, kService, row.code, row.call);
    ExpectFieldsSent(row.name, got.second, text, {'U'});
  }
}

// Texts written into caller memory that ends at the unreadable page: cut to the room, none
// written past it.
TEST_F(BadInputTest, OutputsEndingAtThePageEndAreNotOverrun) {
  ctisim::ReplyRule agent;
  ctisim::Frame reply;
  // A 200-byte name for a 31-byte buffer, then the other fields.
  reply.PutStr8(std::string(200, 'N'))
      .PutU8(203)
      .PutU32(3001)
      .PutU8(1)
      .PutU8(2)
      .PutU16(300)
      .PutU8(0);
  agent.data = reply.Take();
  server_.SetRule(kService, 0x6E, agent);
  ctisim::ReplyRule sql;
  ctisim::Frame rows;
  // A row count, then 4000 bytes of rows for a block whose text holds 1028.
  rows.PutU32(3).PutStr16(std::string(4000, 'r'));
  sql.data = rows.Take();
  server_.SetRule(kService, 0x5E, sql);
  ctisim::ReplyRule directory;
  ctisim::Frame reads;
  // 3000 bytes for the 1025-byte read text, then a count of 0 entries.
  reads.PutStr16(std::string(3000, '9')).PutU32(0);
  directory.data = reads.Take();
  server_.SetRule(kService, 0xC7, directory);

  // 31 bytes ending at the guard page: at most 30 characters and a NUL fit.
  FencedBytes name(31);
  int v[5];
  ASSERT_EQ(vomtelQueryAgentStatusEx(gate_, 0, "a", 1, reinterpret_cast<char*>(name.Data()), &v[0],
                                     &v[1], &v[2], &v[3], &v[4], 0, 0, 0),
            VOMTEL_OK);
  // Cut to 30 'N' and terminated inside the 31 bytes.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name.Data())), std::string(30, 'N'));

  // The whole block is readable and writable, with the guard page right after it.
  Fenced<UserDataBlock> result(UserDataBlock{});
  const UserDataBlock query = Block("select");
  int count = 0;
  ASSERT_EQ(vomtelSQLQuery(gate_, 0, "3001", 1, ',', &query, &count, result.get()), VOMTEL_OK);
  // 1027 text bytes and a NUL fill the 1028-byte Text, and nothing is written past it.
  EXPECT_EQ(result.get()->Length, 1027);

  ctisim::ReplyRule data;
  ctisim::Frame blocks;
  // 3000 and 2000 bytes for the UEI and CI blocks, both more than a block holds.
  blocks.PutStr16(std::string(3000, 'U')).PutStr16(std::string(2000, 'C'));
  data.data = blocks.Take();
  server_.SetRule(kService, 0xAB, data);
  ASSERT_EQ(gate_, 0) << "vomtelGetUEIData works on gate 0";
  Fenced<UserDataBlock> uei(UserDataBlock{});
  Fenced<UserDataBlock> ci(UserDataBlock{});
  ASSERT_EQ(vomtelGetUEIData(gate_, 0, 1, 9, uei.get(), ci.get()), VOMTEL_OK);
  EXPECT_EQ(uei.get()->Length, 1027);
  EXPECT_EQ(ci.get()->Length, 1027);

  FencedBytes readCount(1025);
  // No room for entries: the reply's count is 0, so the pointer must stay untouched.
  FencedBytes entries(0);
  uint32_t n = 0;
  ASSERT_EQ(vomtelGetAgentEx(gate_, 0, "", "", "", "", "", "", "", "",
                             reinterpret_cast<AgentExEntry*>(entries.Data()),
                             reinterpret_cast<char*>(readCount.Data()), &n, "1"),
            VOMTEL_OK);
  EXPECT_EQ(n, 0u);
  // 1024 characters and a NUL fill the 1025 bytes.
  EXPECT_EQ(std::strlen(reinterpret_cast<char*>(readCount.Data())), 1024u);
}

}  // namespace
