// Creation through the registry and a module loaded on demand; the register tool.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/fifo_guard.h"
#include "support/open_counter.h"
#include "sample_control.h"
#include "vomcom/com_ptr.h"
#include "vomcom/dispatch_sink.h"

namespace {

using vomcom::ComPtr;

const CLSID kSample = {0x9767D0AF, 0x7F61, 0x4AA7, {0x99, 0xF6, 0x34, 0x8A, 0x55, 0xDA, 0xD1, 0xB5}};

std::string RunCommand(const std::string& cmd, int* status) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 512> buf;
  while (p && fgets(buf.data(), buf.size(), p)) out += buf.data();
  *status = p ? pclose(p) : -1;
  return out;
}

class Creation : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ::testing::TempDir() + "/vomcom_create_" + std::to_string(getpid()) + ".reg";
    setenv("VOMTEL_REGISTRY", path_.c_str(), 1);
  }
  void TearDown() override {
    std::remove(path_.c_str());
    std::remove((path_ + ".lock").c_str());
    unsetenv("VOMTEL_REGISTRY");
  }
  std::string path_;
};

TEST_F(Creation, RegistersCreatesByClsidAndProgIdAndUnloads) {
  IDispatch* none = nullptr;
  EXPECT_EQ(CoCreateInstance(kSample, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&none)),
            REGDB_E_CLASSNOTREG);
  int status = 0;
  std::string out = RunCommand(std::string(REGISTER_TOOL) + " " + SAMPLE_MODULE, &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("DllRegisterServer"), std::string::npos);
  EXPECT_NE(out.find("0x00000000 in " + path_), std::string::npos) << "names the file it wrote";

  CLSID byName{};
  ASSERT_EQ(VcCLSIDFromProgIDA("Vomcom.Sample.1", &byName), S_OK);
  EXPECT_TRUE(IsEqualCLSID(byName, kSample));
  EXPECT_EQ(CLSIDFromProgID(u"No.Such.1", &byName), CO_E_CLASSSTRING);

  ComPtr<IDispatch> d;
  ASSERT_EQ(CoCreateInstance(kSample, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, d.PutVoid()),
            S_OK);
  vomcom::Variant r;
  ASSERT_EQ(vomcom::InvokeByName(d.Get(), "subtract", DISPATCH_METHOD,
                                 {vomcom::Variant(int32_t{9}), vomcom::Variant(int32_t{2})},
                                 r.Put()),
            S_OK);
  EXPECT_EQ(r.Get()->lVal, 7);
  void* agg = nullptr;
  EXPECT_EQ(CoCreateInstance(kSample, d.Get(), CLSCTX_INPROC_SERVER, IID_IUnknown, &agg),
            CLASS_E_NOAGGREGATION);

  // The module says S_FALSE while an object lives and S_OK after; CoFreeUnusedLibraries lets
  // it go then, and the next creation loads it again.
  void* h = dlopen(SAMPLE_MODULE, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(h, nullptr);
  auto canUnload = reinterpret_cast<VcDllCanUnloadNowFn>(dlsym(h, "DllCanUnloadNow"));
  ASSERT_NE(canUnload, nullptr);
  CoFreeUnusedLibraries();
  EXPECT_EQ(canUnload(), S_FALSE);
  EXPECT_EQ(vomcom::InvokeByName(d.Get(), "Version", DISPATCH_PROPERTYGET, {}, r.Put()), S_OK);
  EXPECT_EQ(r.Get()->lVal, 3);
  d = nullptr;
  EXPECT_EQ(canUnload(), S_OK);
  dlclose(h);
  CoFreeUnusedLibraries();
  ASSERT_EQ(VcCLSIDFromProgIDA("Vomcom.Sample.1", &byName), S_OK);
  ASSERT_EQ(CoCreateInstance(byName, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, d.PutVoid()),
            S_OK);
  d = nullptr;

  out = RunCommand(std::string(REGISTER_TOOL) + " --typelib " + SAMPLE_MODULE, &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("library SampleLib"), std::string::npos) << out;
  EXPECT_NE(out.find("dispinterface _DSample {84D1100B-72A6-4363-B8AD-C926F0697F3E} hidden"),
            std::string::npos) << out;
  EXPECT_NE(out.find("[id 4] method long Subtract(long, long)"), std::string::npos) << out;
  EXPECT_NE(out.find("[id 5] method void Fill(long*, BSTR*)"), std::string::npos) << out;
  EXPECT_EQ(out.find("Count"), std::string::npos) << out;  // not declared
  EXPECT_NE(out.find("coclass Sample"), std::string::npos) << out;

  out = RunCommand(std::string(REGISTER_TOOL) + " --unregister " + SAMPLE_MODULE, &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(VcRegKeyExists("Vomcom.Sample.1"), S_FALSE);
  EXPECT_EQ(CoCreateInstance(kSample, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, d.PutVoid()),
            REGDB_E_CLASSNOTREG);
}

// The section of one key with its default value, as a registry file holds it.
std::string Section(const std::string& key, const std::string& value) {
  return "[HKEY_CLASSES_ROOT\\" + key + "]\r\n@=\"" + value + "\"\r\n";
}

const char kSampleClass[] = "CLSID\\{9767D0AF-7F61-4AA7-99F6-348A55DAD1B5}\\InprocServer32";
const char kSampleLibrary[] = "TypeLib\\{7B663575-0000-4E04-8622-0393B581C569}";

// A user's unregistration changes only the user's file. The tool says that the module is still
// registered, naming a machine-wide file, when that file registers it (a class there, or the
// type library, names the module's file), also behind keys whose names are long; a
// machine-wide file that does not is not named, even when a class left in the user's own file
// still names the module.
TEST_F(Creation, AnUnregistrationNamesTheMachineWideFileOnlyWhenItStillRegistersTheModule) {
  const std::string module = std::filesystem::canonical(SAMPLE_MODULE).string();
  const std::string machine = path_ + ".machine";
  const std::string tool =
      "VOMTEL_SYSTEM_REGISTRY='" + machine + "' " + std::string(REGISTER_TOOL) + " ";
  const std::string sampleLibrary = std::string(kSampleLibrary) + "\\1.0\\0\\linux64";
  const std::string longName(300, 'A');
  const struct {
    const char* name;
    std::string before;        // a key of another module that comes first, or none
    std::string machineKey;    // then the key, its default value:
    std::string machineValue;  // a module's file
    bool strayClass;           // the user's file keeps a class of the module it does not remove
    bool named;
  } cases[] = {
      {"its class", "", kSampleClass, module, false, true},
      {"its type library alone", "", sampleLibrary, module, false, true},
      {"its class behind a long class key", "CLSID\\{" + longName + "}\\InprocServer32",
       kSampleClass, module, false, true},
      {"its type library behind a long library key",
       "TypeLib\\{" + longName + "}\\1.0\\0\\linux64", sampleLibrary, module, false, true},
      {"its type library behind a long version key",
       std::string(kSampleLibrary) + "\\" + longName + "\\0\\linux64", sampleLibrary, module,
       false, true},
      {"another module's class", "", kSampleClass, "/opt/other/sample_module.so", false, false},
      {"another module's class, the user's file still naming the module", "", kSampleClass,
       "/opt/other/sample_module.so", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(machine, std::ios::binary)
        << "REGEDIT4\r\n\r\n"
        << (c.before.empty() ? "" : Section(c.before, "/opt/other/sample_module.so"))
        << Section(c.machineKey, c.machineValue);
    int status = 0;
    std::string out = RunCommand(tool + SAMPLE_MODULE, &status);
    ASSERT_EQ(status, 0) << out;
    if (c.strayClass) {
      ASSERT_EQ(VcRegSetValue("CLSID\\{0F0B8B57-3F3C-4D6E-9E1A-2B7C5D9A1E11}\\InprocServer32",
                              nullptr, module.c_str()),
                S_OK);
    }
    out = RunCommand(tool + "--unregister " + SAMPLE_MODULE, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("still registered") != std::string::npos, c.named) << out;
    EXPECT_EQ(out.find(machine) != std::string::npos, c.named) << out;
    std::remove(machine.c_str());
    std::remove(path_.c_str());
  }
}

// The check after an unregistration reads a machine-wide file a fixed number of times, however
// many classes the file holds, not once or twice per class: the time it takes grows with the
// file, not with its square.
TEST_F(Creation, AnUnregistrationReadsTheMachineWideFileAFixedNumberOfTimes) {
  const std::string module = std::filesystem::canonical(SAMPLE_MODULE).string();
  const std::string machine = path_ + ".machine";
  const std::string tool =
      "VOMTEL_SYSTEM_REGISTRY='" + machine + "' " + std::string(REGISTER_TOOL) + " ";
  std::vector<int> opens;
  for (const int classes : {20, 400}) {
    SCOPED_TRACE(classes);
    std::ofstream file(machine, std::ios::binary);
    file << "REGEDIT4\r\n\r\n";
    for (int i = 0; i < classes; ++i) {
      char clsid[64];
      std::snprintf(clsid, sizeof clsid, "CLSID\\{5D1C0000-0000-4000-8000-%012d}", i);
      file << Section(std::string(clsid) + "\\InprocServer32", "/opt/other/module.so");
    }
    file << Section(kSampleClass, module);  // last: the walk goes through every class
    file.close();
    int status = 0;
    std::string out = RunCommand(tool + SAMPLE_MODULE, &status);
    ASSERT_EQ(status, 0) << out;

    vomtel::test::OpenCounter counter(machine);
    ASSERT_TRUE(counter.Watching());
    out = RunCommand(tool + "--unregister " + SAMPLE_MODULE, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("still registered in " + machine), std::string::npos) << out;
    opens.push_back(counter.Opens());
    std::remove(machine.c_str());
    std::remove(path_.c_str());
  }
  ASSERT_EQ(opens.size(), 2u);
  EXPECT_EQ(opens[0], opens[1]) << "20 classes: " << opens[0] << " reads, 400: " << opens[1];
  EXPECT_LE(opens[1], 2);
}

TEST_F(Creation, ReportsAModuleThatCannotBeLoaded) {
  ASSERT_EQ(VcRegSetValue("CLSID\\{9767D0AF-7F61-4AA7-99F6-348A55DAD1B5}\\InprocServer32",
                          nullptr, "/nonexistent/module.so"),
            S_OK);
  std::string logged;
  VcSetLogHook([](void* s, const char* line) { *static_cast<std::string*>(s) += line; }, &logged);
  void* out = nullptr;
  EXPECT_EQ(CoCreateInstance(kSample, nullptr, CLSCTX_ALL, IID_IUnknown, &out), CO_E_DLLNOTFOUND);
  EXPECT_EQ(out, nullptr);
  EXPECT_NE(logged.find("/nonexistent/module.so"), std::string::npos);
  VcSetLogHook(nullptr, nullptr);
}

// A FIFO in the module's place is refused before it is loaded, by the runtime and by the
// register tool, instead of blocking them.
TEST_F(Creation, RefusesAFifoInTheModulesPlace) {
  const std::string fifo = path_ + ".fifo.so";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(VcRegSetValue("CLSID\\{9767D0AF-7F61-4AA7-99F6-348A55DAD1B5}\\InprocServer32",
                          nullptr, fifo.c_str()),
            S_OK);
  std::string logged;
  VcSetLogHook([](void* s, const char* line) { *static_cast<std::string*>(s) += line; }, &logged);
  void* out = nullptr;
  EXPECT_EQ(vomtel::test::CallUnblocked(fifo, [&] {
              return CoCreateInstance(kSample, nullptr, CLSCTX_ALL, IID_IUnknown, &out);
            }),
            CO_E_DLLNOTFOUND);
  VcSetLogHook(nullptr, nullptr);
  EXPECT_EQ(logged, "cannot load " + fifo + ": not a regular file");

  int status = 0;
  const std::string said = vomtel::test::CallUnblocked(fifo, [&] {
    return RunCommand(std::string(REGISTER_TOOL) + " " + fifo + " 2>&1", &status);
  });
  EXPECT_NE(status, 0);
  EXPECT_EQ(said, "vomcom-register: cannot load " + std::filesystem::canonical(fifo).string() +
                      ": not a regular file\n");
  std::remove(fifo.c_str());
}

// A module that answers S_OK without what was asked for: a DllGetClassObject without a factory
// (CLASS_E_CLASSNOTAVAILABLE), a factory whose CreateInstance makes no object (E_UNEXPECTED).
// The host gets the code and a null object, the log names the class, and the host goes on
// creating. The first try runs in a child that uses what it got as a host does, so that a host
// sent through a null pointer is reported by its end (a signal) instead of ending the tests.
TEST_F(Creation, AModuleThatHandsBackNothingIsRefused) {
  const std::string module = SAMPLE_MODULE;
  ASSERT_EQ(VcRegSetValue("CLSID\\{9767D0AF-7F61-4AA7-99F6-348A55DAD1B5}\\InprocServer32",
                          nullptr, module.c_str()),
            S_OK);
  const struct {
    const char* name;
    CLSID clsid;
    HRESULT result;
    std::string logged;  // after the module's path, or alone; the class follows
  } cases[] = {
      {"no factory", sample::kNoFactoryClsid, CLASS_E_CLASSNOTAVAILABLE,
       module + " gave no class object for "},
      {"a factory that makes no object", sample::kNoObjectClsid, E_UNEXPECTED,
       "the class factory made no object for "},
  };
  const auto create = [](REFCLSID which, void** out) {
    *out = reinterpret_cast<void*>(1);  // the runtime starts it at null
    return CoCreateInstance(which, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, out);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char clsid[39];
    VcGuidToText(c.clsid, clsid);
    ASSERT_EQ(VcRegSetValue((std::string("CLSID\\") + clsid + "\\InprocServer32").c_str(),
                            nullptr, module.c_str()),
              S_OK);
    std::string logged;
    VcSetLogHook([](void* s, const char* line) { *static_cast<std::string*>(s) += line; },
                 &logged);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      void* out = nullptr;
      const HRESULT hr = create(c.clsid, &out);
      if (SUCCEEDED(hr)) static_cast<IDispatch*>(out)->Release();
      _exit(hr == c.result && out == nullptr ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the host ended on signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    void* out = nullptr;
    EXPECT_EQ(create(c.clsid, &out), c.result);
    EXPECT_EQ(out, nullptr);
    if (c.result == CLASS_E_CLASSNOTAVAILABLE) {
      out = reinterpret_cast<void*>(1);
      EXPECT_EQ(CoGetClassObject(c.clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &out),
                c.result);
      EXPECT_EQ(out, nullptr);
    }
    VcSetLogHook(nullptr, nullptr);
    EXPECT_NE(logged.find(c.logged + clsid), std::string::npos) << logged;

    // The same module's working class is still created.
    ComPtr<IDispatch> d;
    EXPECT_EQ(create(kSample, d.PutVoid()), S_OK);
  }
}

// A user's registry that cannot be read is not reported as a class or ProgID that is not
// registered: the look-up's own error comes back, and the log names the file and why.
TEST_F(Creation, AnUnreadableRegistryIsNotCalledUnregistered) {
  ASSERT_EQ(mkdir(path_.c_str(), 0755), 0);
  std::string logged;
  VcSetLogHook([](void* s, const char* line) { *static_cast<std::string*>(s) += line; }, &logged);
  void* out = nullptr;
  EXPECT_EQ(CoCreateInstance(kSample, nullptr, CLSCTX_ALL, IID_IUnknown, &out), E_ACCESSDENIED);
  CLSID clsid{};
  EXPECT_EQ(VcCLSIDFromProgIDA("Vomcom.Sample.1", &clsid), E_ACCESSDENIED);
  VcSetLogHook(nullptr, nullptr);
  EXPECT_NE(logged.find("cannot read the registry " + path_ + ": not a regular file"),
            std::string::npos)
      << logged;
  rmdir(path_.c_str());
}

}  // namespace
