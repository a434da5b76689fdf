/*
 * Creates the main control and the event control in process, gives each the caller's client site,
 * and hooks a dispatch sink onto each one's event interface. The event control's event-get passes
 * its first integer to onEvent. The main control's ready-agent event passes one text and three
 * integers to onReadyAgent. Create takes these steps in order and stops at the first failure,
 * setting *error and returning null. The destructor then undoes whatever was already done on that
 * partial object.
 */
#include "agentphone/core/cti_controls.h"

#include <cstdio>

#include "agentphone/core/control_ids.h"
#include "agentphone/core/registration_hint.h"
#include "vomcom/bstr.h"
#include "vomcom/dispatch_sink.h"
#include "vomcom/variant.h"

namespace agentphone {
namespace {

std::string Hex(HRESULT hr) {
  char text[16];
  // %08X pads to eight digits, so the text is always ten characters, such as 0x0000000A, and fits
  // the buffer.
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

// "the main control cannot be created (0x...)", and for a registry that cannot be read which
// file and why, for a class that is not registered where the registration was looked for and
// how to make it.
std::string CannotCreate(const char* control, HRESULT hr) {
  std::string text = std::string("the ") + control + " cannot be created (" + Hex(hr) + ")";
  // A registry that cannot be read is named in preference to the class-not-registered hint.
  const std::string unreadable = UnreadableRegistry();
  if (!unreadable.empty())
    text += ": " + unreadable;
  else if (hr == REGDB_E_CLASSNOTREG)
    text += ": the control module is " + RegistrationHint();
  return text;
}

HRESULT CreateControl(const char* clsidText, IUnknown* site, vomcom::ComPtr<IDispatch>& out) {
  CLSID clsid{};
  HRESULT hr = VcGuidFromText(clsidText, &clsid);
  // An HRESULT with its sign bit set is a failure.
  if (hr < 0) return hr;
  hr = CoCreateInstance(clsid, nullptr, 1 /* in process */, IID_IDispatch, out.PutVoid());
  if (hr < 0) return hr;
  vomcom::ComPtr<IVcControl> control;
  // The site is set only when the control answers IVcControl and a site is given. Otherwise the
  // success of CoCreateInstance is returned.
  if (out->QueryInterface(IID_IVcControl, control.PutVoid()) >= 0 && site) {
    hr = control->SetClientSite(site);
  }
  return hr;
}

void Detach(IDispatch* object) {
  if (!object) return;
  vomcom::ComPtr<IVcControl> control;
  // The site is cleared before the pointers are released, so the control keeps no reference to it.
  if (object->QueryInterface(IID_IVcControl, control.PutVoid()) >= 0) control->SetClientSite(nullptr);
}

// Argument i (declaration order) of an event.
const VARIANT* Arg(const DISPPARAMS& p, UINT i) {
  if (i >= p.cArgs) return nullptr;
  // DISPPARAMS holds arguments in reverse order. With cArgs 4, argument 0 is rgvarg[3].
  return &p.rgvarg[p.cArgs - 1 - i];
}

int32_t ArgI4(const DISPPARAMS& p, UINT i) {
  const VARIANT* v = Arg(p, i);
  // A missing argument reads as 0 here and as empty text in ArgText.
  if (!v) return 0;
  return vomcom::Variant(*v).ToI4(0);
}

std::string ArgText(const DISPPARAMS& p, UINT i) {
  const VARIANT* v = Arg(p, i);
  if (!v) return {};
  return vomcom::Variant(*v).ToText();
}

}  // namespace

HRESULT CtiControls::Connect(IDispatch* control, const char* eventsIid, IDispatch* sink,
                             Connection* out) {
  IID iid{};
  HRESULT hr = VcGuidFromText(eventsIid, &iid);
  if (hr < 0) return hr;
  vomcom::ComPtr<IConnectionPointContainer> container;
  hr = control->QueryInterface(IID_IConnectionPointContainer, container.PutVoid());
  if (hr < 0) return hr;
  hr = container->FindConnectionPoint(iid, out->point.Put());
  if (hr < 0) return hr;
  // Advise fills the cookie that the destructor needs to unadvise.
  return out->point->Advise(sink, &out->cookie);
}

std::unique_ptr<CtiControls> CtiControls::Create(IUnknown* site, EventHandler onEvent,
                                                 ReadyAgentHandler onReadyAgent,
                                                 std::string* error) {
  // Every early return destroys c, so its destructor unadvises and detaches what was set up.
  std::unique_ptr<CtiControls> c(new CtiControls());
  HRESULT hr = CreateControl(kMainControlClsid, site, c->telx_);
  if (hr < 0) {
    *error = CannotCreate("main control", hr);
    return nullptr;
  }
  hr = CreateControl(kEventControlClsid, site, c->evt_);
  if (hr < 0) {
    *error = CannotCreate("event control", hr);
    return nullptr;
  }
  IID eventsIid{}, readyIid{};
  VcGuidFromText(kEventControlEventsIid, &eventsIid);
  VcGuidFromText(kMainControlEventsIid, &readyIid);
  vomcom::ComPtr<vomcom::DispatchSink> eventSink = vomcom::DispatchSink::Create(
      [onEvent](DISPID id, const DISPPARAMS& p) -> HRESULT {
        // Any other DISPID is ignored but still answered S_OK.
        if (id == telxevt::vomteleventget && onEvent) onEvent(ArgI4(p, 0));
        return S_OK;
      },
      eventsIid);
  vomcom::ComPtr<vomcom::DispatchSink> readySink = vomcom::DispatchSink::Create(
      [onReadyAgent](DISPID id, const DISPPARAMS& p) -> HRESULT {
        if (id == telx::Vomtelreadyagentgetvalue && onReadyAgent) {
          onReadyAgent(ArgText(p, 0), ArgI4(p, 1), ArgI4(p, 2), ArgI4(p, 3));
        }
        return S_OK;
      },
      readyIid);
  // The sinks are held as members so they live as long as their connections.
  c->eventSink_ = vomcom::ComPtr<IDispatch>(eventSink.Get());
  c->readySink_ = vomcom::ComPtr<IDispatch>(readySink.Get());
  hr = Connect(c->evt_.Get(), kEventControlEventsIid, c->eventSink_.Get(), &c->eventConnection_);
  if (hr < 0) {
    *error = "the event control's events cannot be connected (" + Hex(hr) + ")";
    return nullptr;
  }
  hr = Connect(c->telx_.Get(), kMainControlEventsIid, c->readySink_.Get(), &c->readyConnection_);
  if (hr < 0) {
    *error = "the main control's events cannot be connected (" + Hex(hr) + ")";
    return nullptr;
  }
  return c;
}

CtiControls::~CtiControls() {
  for (Connection* c : {&eventConnection_, &readyConnection_}) {
    // Only connections that were actually advised, with a point and a nonzero cookie, are
    // unadvised.
    if (c->point && c->cookie) c->point->Unadvise(c->cookie);
  }
  Detach(evt_.Get());
  Detach(telx_.Get());
}

}  // namespace agentphone
