// The control framework: events, timers through the site, persistence, extent, object count.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "sample_control.h"
#include "vomcom/dispatch_sink.h"
#include "vomcom/property_bag.h"
#include "vomcom/testing/manual_site.h"

namespace {

using vomcom::ComPtr;
using vomcom::Variant;
using vomcom::testing::ManualSite;

// Returns the control's connection point for sample::kEventsIid. Each step is checked with a
// non-fatal expectation, so the test goes on after a failed step.
ComPtr<IConnectionPoint> EventsOf(IDispatch* d) {
  ComPtr<IConnectionPointContainer> c;
  EXPECT_EQ(d->QueryInterface(IID_IConnectionPointContainer, c.PutVoid()), S_OK);
  ComPtr<IConnectionPoint> p;
  EXPECT_EQ(c->FindConnectionPoint(sample::kEventsIid, p.Put()), S_OK);
  return p;
}

// Gets IVcControl from any interface of the control, in the same way as EventsOf.
ComPtr<IVcControl> ControlOf(IDispatch* d) {
  ComPtr<IVcControl> c;
  EXPECT_EQ(d->QueryInterface(IID_IVcControl, c.PutVoid()), S_OK);
  return c;
}

// Records every log line while it is in scope. Its destructor clears the hook, so no later line is
// written through a pointer to a destroyed capture.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    // The lambda captures nothing, so it can be passed as a plain function, and `this` goes in as
    // the context pointer that it casts back.
    VcSetLogHook([](void* self, const char* line) {
      static_cast<LogCapture*>(self)->lines.push_back(line);
    }, this);
  }
  ~LogCapture() { VcSetLogHook(nullptr, nullptr); }
};

TEST(ConnectionPoint, FiresToASnapshotAndSkipsFailingSinks) {
  LogCapture log;
  auto d = sample::Create();
  auto point = EventsOf(d.Get());
  std::vector<std::string> calls;
  DWORD cookieA = 0, cookieB = 0, cookieC = 0, cookieLate = 0;
  // The late sink is made before A, so A's handler can advise it while the event is being fired.
  ComPtr<vomcom::DispatchSink> late = vomcom::DispatchSink::Create(
      [&](DISPID, const DISPPARAMS&) { calls.push_back("late"); return S_OK; });
  // A advises another sink and unadvises C while the event is fired; B throws.
  auto a = vomcom::DispatchSink::Create([&](DISPID id, const DISPPARAMS& p) {
    // rgvarg holds the arguments in reverse order: rgvarg[1] is the first event argument and
    // rgvarg[0] the last. Invoking method 7 with 4 is expected to fire event 1 with the arguments
    // 4 and 40.
    calls.push_back("A " + std::to_string(id) + " " + std::to_string(p.rgvarg[1].lVal) + " " +
                    std::to_string(p.rgvarg[0].lVal));
    // These changes land during the fire. The expected calls show that they take effect only for
    // the next event: C is still called and late is not.
    point->Advise(late.Get(), &cookieLate);
    point->Unadvise(cookieC);
    return S_OK;
  });
  // B lives on the stack, so AddRef and Release return fixed counts and never free it. Its Invoke
  // throws, and the point is expected to log the exception and go on to C.
  struct Throwing : IDispatch {
    HRESULT QueryInterface(REFIID iid, void** out) override {
      *out = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ? this : nullptr;
      return *out ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                   UINT*) override {
      throw std::runtime_error("sink broke");
    }
  } b;
  // C's E_FAIL is expected in the log by its value, 0x80004005. Its failure does not stop the fire
  // either.
  auto c = vomcom::DispatchSink::Create([&](DISPID, const DISPPARAMS&) {
    calls.push_back("C");
    return E_FAIL;
  });
  ASSERT_EQ(point->Advise(a.Get(), &cookieA), S_OK);
  ASSERT_EQ(point->Advise(&b, &cookieB), S_OK);
  ASSERT_EQ(point->Advise(c.Get(), &cookieC), S_OK);
  EXPECT_NE(cookieA, cookieB);

  ASSERT_EQ(vomcom::Invoke(d.Get(), 7, DISPATCH_METHOD, {Variant(int32_t{4})}, nullptr), S_OK);
  // The snapshot: C still gets this event, the late sink does not.
  EXPECT_EQ(calls, (std::vector<std::string>{"A 1 4 40", "C"}));
  // There are exactly two log lines, B's exception and C's failure. A returns S_OK and logs
  // nothing.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[0].find("sink broke"), std::string::npos);
  EXPECT_NE(log.lines[1].find("0x80004005"), std::string::npos);

  calls.clear();
  // With A gone and C removed during the first event, the second event reaches only late. B is
  // still advised, but it throws and records nothing in calls.
  point->Unadvise(cookieA);
  vomcom::Invoke(d.Get(), 7, DISPATCH_METHOD, {Variant(int32_t{1})}, nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
  // A cookie that was already unadvised is no longer a connection.
  EXPECT_EQ(point->Unadvise(cookieA), CONNECT_E_NOCONNECTION);
  point->Unadvise(cookieB);
  point->Unadvise(cookieLate);
  ComPtr<IConnectionPointContainer> container;
  d->QueryInterface(IID_IConnectionPointContainer, container.PutVoid());
  ComPtr<IConnectionPoint> none;
  // The control offers no connection point for any IID but its events interface.
  EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, none.Put()), CONNECT_E_NOCONNECTION);
}

// A sink whose QueryInterface answers S_OK without an interface is refused, and the next
// event reaches no one.
TEST(ConnectionPoint, RefusesASinkThatAnswersWithoutAnInterface) {
  // Hollow answers S_OK but hands back a null interface. This is the case Advise must refuse.
  struct Hollow : IUnknown {
    HRESULT QueryInterface(REFIID, void** out) override {
      *out = nullptr;
      return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
  } hollow;
  auto d = sample::Create();
  auto point = EventsOf(d.Get());
  // The cookie starts at a non-zero value so the test can see that a refused Advise resets it to
  // 0.
  DWORD cookie = 7;
  EXPECT_EQ(point->Advise(&hollow, &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
  // Firing with no accepted sink still succeeds.
  EXPECT_EQ(vomcom::Invoke(d.Get(), 7, DISPATCH_METHOD, {Variant(int32_t{1})}, nullptr), S_OK);
}

TEST(ConnectionPoint, KeepsTheControlAliveWhileASinkReleasesIt) {
  auto d = sample::Create();
  // Detach moves the host's only reference into raw without releasing it.
  IDispatch* raw = d.Detach();  // the sink's handler drops the host's last reference
  auto point = EventsOf(raw);
  int events = 0;
  auto sink = vomcom::DispatchSink::Create([&](DISPID, const DISPPARAMS&) {
    ++events;
    // std::exchange clears raw before Release, so the host's last reference is dropped at most
    // once, and that happens inside the event.
    if (raw) std::exchange(raw, nullptr)->Release();
    return S_OK;
  });
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(sink.Get(), &cookie), S_OK);
  IDispatch* keep = raw;
  // The connection point is dropped so that it holds no reference that would keep the control
  // alive after the event.
  point = nullptr;
  long before = vomcom::Module::Count();
  EXPECT_EQ(vomcom::Invoke(keep, 7, DISPATCH_METHOD, {Variant(int32_t{1})}, nullptr), S_OK);
  EXPECT_EQ(events, 1);
  // Invoke still returns S_OK, so the control must live through its own fire and be destroyed only
  // after it.
  EXPECT_LT(vomcom::Module::Count(), before);  // gone once the event was over
}

TEST(ControlTimers, RunThroughTheSiteAndDieWithIt) {
  ManualSite site;
  auto d = sample::Create();
  auto* ctl = sample::Of(d.Get());
  // Without a client site SetTimer returns 0, meaning no timer was set.
  EXPECT_EQ(ctl->SetTimer(1, 100), 0u);  // no site yet
  auto control = ControlOf(d.Get());
  ASSERT_EQ(control->SetClientSite(site.Unknown()), S_OK);

  std::vector<UINT_PTR> ticks;
  ctl->onTimer = [&](UINT_PTR id) { ticks.push_back(id); };
  EXPECT_EQ(ctl->SetTimer(1, 100), 1u);
  EXPECT_EQ(ctl->SetTimer(2, 250), 2u);
  EXPECT_TRUE(ticks.empty());
  // After 100 units only timer 1, set with an interval of 100, is due. Timer 2, set with 250, is
  // not, so one Pump delivers only id 1.
  site.Advance(100);
  site.Pump();
  EXPECT_EQ(ticks, (std::vector<UINT_PTR>{1}));
  // A timer that was killed is gone, so a second kill reports false.
  EXPECT_TRUE(ctl->KillTimer(2));
  EXPECT_FALSE(ctl->KillTimer(2));

  // Detaching the site kills the remaining timer 1. No tick follows, however far the clock
  // advances.
  ASSERT_EQ(control->SetClientSite(nullptr), S_OK);
  EXPECT_EQ(site.ActiveTimerCount(), 0u);
  site.Advance(1000);
  EXPECT_EQ(site.Pump(), 0u);

  // Released with a timer running: the site keeps no tick for it.
  control->SetClientSite(site.Unknown());
  ctl->SetTimer(3, 10);
  ctl->onTimer = nullptr;
  control = nullptr;
  d = nullptr;
  // The control was released with timer 3 running. It is expected to kill that timer and give up
  // every reference it held to the site.
  EXPECT_EQ(site.ActiveTimerCount(), 0u);
  EXPECT_EQ(site.RefCount(), 0u);
  site.Advance(100);
  EXPECT_EQ(site.Pump(), 0u);
}

TEST(ControlSite, ShowsMessagesOnlyWithAUserInterface) {
  ManualSite site;
  auto d = sample::Create();
  auto* ctl = sample::Of(d.Get());
  // With no site there is no user interface, so ShowMessage answers S_FALSE and shows nothing.
  EXPECT_EQ(ctl->ShowMessage("About", "nothing to show"), S_FALSE);
  ControlOf(d.Get())->SetClientSite(site.Unknown());
  EXPECT_EQ(ctl->ShowMessage("About sample", "Version 1.0"), S_OK);
  ASSERT_EQ(site.Messages().size(), 1u);
  EXPECT_EQ(site.Messages()[0].caption, "About sample");
  ControlOf(d.Get())->SetClientSite(nullptr);
}

TEST(ControlPersistence, ResetsLoadsAndSavesThroughOneExchange) {
  auto d = sample::Create();
  auto* ctl = sample::Of(d.Get());
  EXPECT_EQ(ctl->name, "default");  // a new control has its defaults
  EXPECT_EQ(ctl->count, 5);
  ComPtr<IPersistPropertyBag> persist;
  ASSERT_EQ(d->QueryInterface(IID_IPersistPropertyBag, persist.PutVoid()), S_OK);
  // A new control is clean. Putting DISPID 1, which the later load shows is the name, makes it
  // dirty.
  EXPECT_EQ(persist->IsDirty(), S_FALSE);
  vomcom::Invoke(d.Get(), 1, DISPATCH_PROPERTYPUT, {Variant("상담")}, nullptr);
  EXPECT_EQ(persist->IsDirty(), S_OK);

  auto bag = vomcom::MemoryPropertyBag::Create();
  // Saving with the clear-dirty flag set makes the control clean again.
  ASSERT_EQ(persist->Save(bag.Get(), TRUE, TRUE), S_OK);
  EXPECT_EQ(persist->IsDirty(), S_FALSE);
  std::string file = ::testing::TempDir() + "/vomcom_bag.txt";
  ASSERT_EQ(bag->SaveTextFile(file), S_OK);

  auto loaded = vomcom::MemoryPropertyBag::Create();
  ASSERT_EQ(loaded->LoadTextFile(file), S_OK);
  // Count is set to 77 before the load, and the bag has no Count. The load must then reset Count
  // to its default of 5, not keep 77.
  loaded->Remove("Count");  // missing: the default
  auto other = sample::Create();
  ComPtr<IPersistPropertyBag> p2;
  other->QueryInterface(IID_IPersistPropertyBag, p2.PutVoid());
  sample::Of(other.Get())->count = 77;
  ASSERT_EQ(p2->Load(loaded.Get(), nullptr), S_OK);
  EXPECT_EQ(sample::Of(other.Get())->name, vomcom::Bstr("상담").ToNarrow());
  EXPECT_EQ(sample::Of(other.Get())->count, 5);
  // The lookup is expected to find the saved version under either spelling of its case, and its
  // value is 0x10000.
  ASSERT_NE(loaded->Find("_version"), nullptr);
  EXPECT_EQ(loaded->Find("_Version")->lVal, 0x10000);

  // A bag with a value of the wrong kind gives the default, not garbage.
  auto wrong = vomcom::MemoryPropertyBag::Create();
  // A string where a number belongs gives the default, 5, and the load still reports S_OK.
  wrong->Set("Count", Variant("many"));
  ASSERT_EQ(p2->Load(wrong.Get(), nullptr), S_OK);
  EXPECT_EQ(sample::Of(other.Get())->count, 5);
  CLSID clsid{};
  EXPECT_EQ(p2->GetClassID(&clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, sample::kClsid));
}

TEST(ControlSurface, ExtentPagesAndSafety) {
  auto d = sample::Create();
  auto control = ControlOf(d.Get());
  SIZEL asked{10000, 4000};
  ASSERT_EQ(control->SetExtent(&asked), S_OK);
  SIZEL got{};
  control->GetExtent(&got);
  // The extent asked for is 10000 by 4000. The control's hook changes the width to 1000 and keeps
  // the height of 4000.
  EXPECT_EQ(got.cx, 1000);  // the control's hook had its say
  EXPECT_EQ(got.cy, 4000);
  CLSID pages[2];
  ULONG n = 0;
  // The buffer has room for two pages, and n reports the one page filled in.
  ASSERT_EQ(control->GetPages(pages, 2, &n), S_OK);
  ASSERT_EQ(n, 1u);
  EXPECT_TRUE(IsEqualCLSID(pages[0], sample::kPage));
  // The pixel pointer is null, so Draw refuses the surface.
  VcSurface bad{10, 10, 8, nullptr};
  EXPECT_EQ(control->Draw(&bad), E_INVALIDARG);

  ComPtr<IObjectSafety> safety;
  ASSERT_EQ(d->QueryInterface(IID_IObjectSafety, safety.PutVoid()), S_OK);
  DWORD supported = 0, enabled = 0;
  // A null supported pointer gives E_POINTER.
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, nullptr, &enabled), E_POINTER);
  // The interface is not known, yet the supported options are still written out, as 3.
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IClassFactory, &supported, &enabled),
            E_NOINTERFACE);
  EXPECT_EQ(supported, 3u);
  // Enabling options inside the supported mask of 3 works. Clearing option 1 fails, and so does
  // asking for 4, which lies outside the mask.
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, 3, 3), S_OK);
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, 1, 0), E_FAIL);
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, 4, 4), E_FAIL);
}

// A surface whose rows are shorter than its width in pixels is refused, however large the
// width; one whose rows hold them exactly is drawn.
TEST(ControlSurface, DrawRefusesRowsShorterThanTheWidth) {
  auto d = sample::Create();
  auto control = ControlOf(d.Get());
  // 64 bytes cover the largest valid case: 2 rows with a 16-byte stride. Width 4 at 4 bytes a
  // pixel needs exactly 16 bytes a row, so a stride of 15 is one byte short.
  uint8_t pixels[64] = {};
  const struct {
    const char* name;
    VcSurface surface;
    HRESULT expected;
  } cases[] = {
      {"rows exactly wide enough", {4, 2, 16, pixels}, S_OK},
      {"rows a byte short", {4, 2, 15, pixels}, E_INVALIDARG},
      {"a negative stride", {4, 2, -16, pixels}, E_INVALIDARG},
      {"no pixels", {10, 10, 40, nullptr}, E_INVALIDARG},
      {"width * 4 wraps to 0 in 32 bits", {0x40000000, 1, 16, pixels}, E_INVALIDARG},
      {"width * 4 wraps negative in 32 bits", {0x20000000, 1, 16, pixels}, E_INVALIDARG},
      {"width * 4 is just past 32 bits", {0x7FFFFFFF, 1, 0x7FFFFFFF, pixels}, E_INVALIDARG},
      {"nothing to draw", {0, 0, 0, nullptr}, S_OK},
  };
  for (const auto& c : cases) {
    // Draw takes a non-const pointer, so each case is copied out of the const table.
    VcSurface surface = c.surface;
    EXPECT_EQ(control->Draw(&surface), c.expected) << c.name;
  }
}

TEST(ModuleCount, CountsObjectsAndLocks) {
  const long base = vomcom::Module::Count();
  {
    auto d = sample::Create();
    EXPECT_GT(vomcom::Module::Count(), base);
    ITypeInfo* info = nullptr;
    d->GetTypeInfo(0, 0, &info);
    d = nullptr;
    // The type info keeps the module's count above base after the control is gone, until the info
    // itself is released.
    EXPECT_GT(vomcom::Module::Count(), base);  // the type info is the module's too
    info->Release();
  }
  EXPECT_EQ(vomcom::Module::Count(), base);
  auto& factory = vomcom::ClassFactory<sample::Control>::Instance();
  factory.LockServer(TRUE);
  // While the server is locked the module cannot unload. Unlocking brings the count back to base.
  EXPECT_EQ(vomcom::Module::CanUnloadNow(), S_FALSE);
  factory.LockServer(FALSE);
  EXPECT_EQ(vomcom::Module::Count(), base);
  // out starts non-null so the test can see that a refused creation clears it.
  void* out = reinterpret_cast<void*>(1);
  ComPtr<IUnknown> outer(static_cast<IUnknown*>(&factory));
  // Any non-null outer asks for aggregation, which the factory refuses with CLASS_E_NOAGGREGATION.
  EXPECT_EQ(factory.CreateInstance(outer.Get(), IID_IUnknown, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
}

}  // namespace
