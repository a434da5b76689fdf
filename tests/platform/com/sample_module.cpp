// A module of one class for the creation tests: "Vomcom.Sample.1".
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "sample_control.h"

namespace {

// {7B663575-0000-4E04-8622-0393B581C569}
constexpr GUID kLibid = {0x7B663575, 0x0000, 0x4E04,
                         {0x86, 0x22, 0x03, 0x93, 0xB5, 0x81, 0xC5, 0x69}};

// Asks dladdr which loaded object contains this function's own address and returns that object's
// file name. If dladdr fails or gives no name, it returns an empty string. Registration stores
// this path as the server's location.
std::string ModulePath() {
  Dl_info info{};
  return dladdr(reinterpret_cast<void*>(&ModulePath), &info) && info.dli_fname ? info.dli_fname
                                                                                : "";
}

std::string Text(const GUID& g) {
  // The buffer is sized for the 38-character braced form shown above kLibid, plus the terminating
  // null.
  char t[39];
  VcGuidToText(g, t);
  return t;
}

// The factory of kNoObjectClsid: its CreateInstance answers S_OK and makes nothing.
class NoObjectFactory final : public IClassFactory {
 public:
  // Only IUnknown and IClassFactory are answered, and both are served by this one object. The
  // output is nulled first, so a refused interface leaves null behind.
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory))
      return E_NOINTERFACE;
    *out = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return 1; }  // static: references do not count
  ULONG Release() override { return 1; }
  // Reports success but stores null, so a caller gets S_OK with no object. The outer object and
  // the interface id are ignored.
  HRESULT CreateInstance(IUnknown*, REFIID, void** out) override {
    if (out) *out = nullptr;
    return S_OK;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

}  // namespace

// Routes by class id. The sample control goes to its class factory, and kNoFactoryClsid gets S_OK
// with no object. kNoObjectClsid goes to the static factory above, and the library id asked for
// IID_IVcTypeLib gets a newly built type library. Everything else is CLASS_E_CLASSNOTAVAILABLE.
extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid,
                                                                           REFIID iid,
                                                                           void** out) {
  // A null output is refused before any store. Clearing it here means every later failure leaves
  // null.
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (IsEqualCLSID(clsid, sample::kClsid))
    return vomcom::ClassFactory<sample::Control>::GetClassObject(iid, out);
  // Success with the output still null from above.
  if (IsEqualCLSID(clsid, sample::kNoFactoryClsid)) return S_OK;
  if (IsEqualCLSID(clsid, sample::kNoObjectClsid)) {
    // A function-local static lives for the whole process. Its AddRef and Release keep no count,
    // so handing out raw pointers to it is consistent.
    static NoObjectFactory factory;
    return factory.QueryInterface(iid, out);
  }
  // The library id is matched like a class id. Any interface other than IID_IVcTypeLib falls
  // through to CLASS_E_CLASSNOTAVAILABLE.
  if (IsEqualGUID(clsid, kLibid) && IsEqualIID(iid, IID_IVcTypeLib)) {
    // The coclass implements two interfaces: the dispatch interface as default, and the events
    // interface as the default source. classInfo's count of 2 matches this array.
    static const VcImplType impl[] = {{sample::kDispIid, VC_IMPLTYPE_DEFAULT},
                                      {sample::kEventsIid,
                                       VC_IMPLTYPE_DEFAULT | VC_IMPLTYPE_SOURCE}};
    static const vomcom::EventMember events[] = {{1, "Fired", {VT_I4, VT_I4}}};
    static const VcInterfaceInfo eventInfo = {"_DSampleEvents", "Events", sample::kEventsIid,
                                              VC_TYPE_EVENTS, 0, 0, nullptr};
    static const VcInterfaceInfo classInfo = {"Sample", "Sample control", sample::kClsid,
                                              VC_TYPE_COCLASS,
                                              VC_TYPEFLAG_CONTROL | VC_TYPEFLAG_CREATABLE, 2,
                                              impl};
    // The library's type infos come in this order: the control's dispatch interface built from its
    // table, the events interface, then the coclass.
    auto lib = vomcom::TypeLib::Create(
        {kLibid, 1, 0, 0x0409, "SampleLib", "Sample module", "sample.hlp"},
        {sample::Control::Table().MakeTypeInfo(sample::Control::kClass.dispatchType),
         vomcom::MakeEventTypeInfo(eventInfo, events), vomcom::TypeInfo::Create(classInfo)});
    *out = lib.Detach();
    // Detach hands the caller the library's reference. A null library is reported as out of
    // memory.
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return vomcom::Module::CanUnloadNow();
}

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
  const std::string clsid = "CLSID\\" + Text(sample::kClsid);
  const std::string lib = "TypeLib\\" + Text(kLibid) + "\\1.0";
  // All writes sit between VcRegBegin and VcRegCommit. A failure to begin is reported as
  // SELFREG_E_TYPELIB.
  if (FAILED(VcRegBegin())) return SELFREG_E_TYPELIB;
  // The && chain stops at the first failed write. In order it sets the type library name and path,
  // the class name, the in-process path with Apartment threading, and the ProgID in both
  // directions.
  bool ok = SUCCEEDED(VcRegSetValue(lib.c_str(), nullptr, "Sample module")) &&
            SUCCEEDED(VcRegSetValue((lib + "\\0\\linux64").c_str(), nullptr, ModulePath().c_str())) &&
            SUCCEEDED(VcRegSetValue(clsid.c_str(), nullptr, "Sample control")) &&
            SUCCEEDED(VcRegSetValue((clsid + "\\InprocServer32").c_str(), nullptr,
                                    ModulePath().c_str())) &&
            SUCCEEDED(VcRegSetValue((clsid + "\\InprocServer32").c_str(), "ThreadingModel",
                                    "Apartment")) &&
            SUCCEEDED(VcRegSetValue((clsid + "\\ProgID").c_str(), nullptr, "Vomcom.Sample.1")) &&
            SUCCEEDED(VcRegSetValue("Vomcom.Sample.1\\CLSID", nullptr, Text(sample::kClsid).c_str()));
  if (!ok) {
    // On any failed write the pending writes are abandoned, not committed.
    VcRegAbort();
    return SELFREG_E_CLASS;
  }
  return SUCCEEDED(VcRegCommit()) ? S_OK : SELFREG_E_TYPELIB;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
  if (FAILED(VcRegBegin())) return SELFREG_E_TYPELIB;
  // The deletes' results are not checked; only the begin and the commit decide the outcome.
  VcRegDeleteTree(("TypeLib\\" + Text(kLibid)).c_str());
  VcRegDeleteTree(("CLSID\\" + Text(sample::kClsid)).c_str());
  VcRegDeleteTree("Vomcom.Sample.1");
  // Unlike registration, a failed commit here gives SELFREG_E_CLASS.
  return SUCCEEDED(VcRegCommit()) ? S_OK : SELFREG_E_CLASS;
}
