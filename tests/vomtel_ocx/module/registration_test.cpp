// Self-registration of the module through the register tool: the type library and the six
// classes as the registry holds them, creation by ProgID, removal, a registry that cannot be
// written, two registrations at once, and the type library as the tool prints it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "module_host.h"

namespace vomtelx::module_test {
namespace {

using vomcom::ComPtr;

constexpr auto npos = std::string::npos;

std::string ClassKey(const ClassRow& c) { return std::string("CLSID\\") + c.clsid; }
std::string LibKey() { return std::string("TypeLib\\") + kLibId; }

TEST(Registration, WritesTheTypeLibraryAndEveryClassAndRemovesThemAgain) {
  ScratchRegistry registry;
  CommandResult r = RegisterTool("");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("DllRegisterServer " + ModulePath() + ": 0x00000000"), npos) << r.out;

  const std::string path = ModulePath();
  EXPECT_EQ(RegValue(LibKey() + "\\1.0"), "vomtel_ocx ActiveX Control module");
  EXPECT_EQ(RegValue(LibKey() + "\\1.0\\0\\linux64"), path);
  EXPECT_EQ(RegValue(LibKey() + "\\1.0\\FLAGS"), "0");
  for (const ClassRow& c : kClassRows) {
    SCOPED_TRACE(c.name);
    const std::string key = ClassKey(c);
    EXPECT_EQ(RegValue(key), c.typeName);
    EXPECT_EQ(RegValue(key + "\\InprocServer32"), path);
    EXPECT_EQ(RegValue(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(RegValue(key + "\\ProgID"), c.progId);
    EXPECT_EQ(RegValue(std::string(c.progId) + "\\CLSID"), c.clsid);
    if (c.bitmap != 0) {
      EXPECT_EQ(VcRegKeyExists((key + "\\Control").c_str()), S_OK);
      EXPECT_EQ(RegValue(key + "\\ToolboxBitmap32"), path + ", " + std::to_string(c.bitmap));
      EXPECT_EQ(RegValue(key + "\\MiscStatus\\1"), "131473");  // 0x20191
      EXPECT_EQ(RegValue(key + "\\TypeLib"), kLibId);
      EXPECT_EQ(RegValue(key + "\\Version"), "1.0");
    } else {
      EXPECT_EQ(VcRegKeyExists((key + "\\Control").c_str()), S_FALSE);
    }
    CLSID clsid{};
    ASSERT_EQ(VcCLSIDFromProgIDA(c.progId, &clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, Guid(c.clsid)));
    ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               object.PutVoid()),
              S_OK);
  }

  r = RegisterTool("--unregister");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(VcRegKeyExists(LibKey().c_str()), S_FALSE);
  for (const ClassRow& c : kClassRows) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VcRegKeyExists(ClassKey(c).c_str()), S_FALSE);
    EXPECT_EQ(VcRegKeyExists(c.progId), S_FALSE);
    ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(Guid(c.clsid), nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               object.PutVoid()),
              REGDB_E_CLASSNOTREG);
  }
}

// Unregistration takes away version 1.0 of the type library, the version it registers, and
// the library's key only when nothing else is left in it.
TEST(Registration, UnregisteringLeavesAnotherVersionOfTheTypeLibrary) {
  struct Case {
    const char* name;
    const char* otherKey;  // below the library's key; null: nothing else
    const char* otherValue;
  } const cases[] = {
      {"alone", nullptr, nullptr},
      {"another version", "\\2.0", "a later module"},
      {"another version's file", "\\1.1\\0\\linux64", "/opt/other.so"},
      {"a value of the library's own key", "", "kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchRegistry registry;
    ASSERT_EQ(RegisterTool("").status, 0);
    if (c.otherKey != nullptr) {
      ASSERT_EQ(VcRegSetValue((LibKey() + c.otherKey).c_str(), nullptr, c.otherValue), S_OK);
    }
    const CommandResult r = RegisterTool("--unregister");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(VcRegKeyExists((LibKey() + "\\1.0").c_str()), S_FALSE);
    if (c.otherKey == nullptr) {
      EXPECT_EQ(VcRegKeyExists(LibKey().c_str()), S_FALSE);
    } else {
      EXPECT_EQ(RegValue(LibKey() + c.otherKey), c.otherValue);
    }
  }
}

TEST(Registration, ARegistryThatCannotBeWrittenRefusesTheTypeLibraryAndGetsNoClass) {
  ScratchRegistry registry;
  ASSERT_EQ(VcRegSetValue("Keep", nullptr, "1"), S_OK);
  ASSERT_EQ(chmod(registry.Path().c_str(), 0444), 0);
  CommandResult r = RegisterTool("");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("DllRegisterServer " + ModulePath() + ": 0x80040200"), npos) << r.out;
  EXPECT_EQ(VcRegKeyExists(LibKey().c_str()), S_FALSE);
  for (const ClassRow& c : kClassRows) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VcRegKeyExists(ClassKey(c).c_str()), S_FALSE);
    EXPECT_EQ(VcRegKeyExists(c.progId), S_FALSE);
  }
  EXPECT_EQ(RegValue("Keep"), "1");

  // Registered, then the registry made read-only: unregistration fails the same way and
  // leaves every class in place.
  ASSERT_EQ(chmod(registry.Path().c_str(), 0644), 0);
  ASSERT_EQ(RegisterTool("").status, 0);
  ASSERT_EQ(chmod(registry.Path().c_str(), 0444), 0);
  r = RegisterTool("--unregister");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find(": 0x80040200"), npos) << r.out;
  for (const ClassRow& c : kClassRows) EXPECT_EQ(VcRegKeyExists(ClassKey(c).c_str()), S_OK);
  chmod(registry.Path().c_str(), 0644);
}

// The register tool started on the module at `path`, its output dropped; its process id.
pid_t StartRegisterTool(const std::string& path) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string tool = REGISTER_TOOL;
  char* const argv[] = {const_cast<char*>(tool.c_str()), const_cast<char*>(path.c_str()),
                        nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, tool.c_str(), &files, nullptr, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

// Whether every process of `pids` waits for a lock on the file `lock` (in the kernel's list of
// locks, a waiter's line is marked "->" and names its process and the file's inode).
bool AllWaitFor(const std::string& lock, const std::vector<pid_t>& pids) {
  struct stat st;
  if (stat(lock.c_str(), &st) != 0) return false;
  const std::string inode = ":" + std::to_string(st.st_ino);
  std::ifstream locks("/proc/locks");
  std::set<pid_t> waiting;
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, arrow, kind, mode, access, file;
    pid_t pid = 0;
    if (!(fields >> number >> arrow) || arrow != "->") continue;
    if (!(fields >> kind >> mode >> access >> pid >> file)) continue;
    if (file.size() > inode.size() && file.ends_with(inode)) waiting.insert(pid);
  }
  return std::all_of(pids.begin(), pids.end(), [&](pid_t p) { return waiting.count(p) != 0; });
}

// The number of times the file `name` was put in place by a rename, in the events that the
// inotify descriptor `fd` holds now. It watches the file's folder for renames into it and for
// files made there: each replacement is written to a new temporary file first, whose event
// keeps two renames in a row from being merged into one.
int Replacements(int fd, const std::string& name) {
  alignas(inotify_event) char buf[4096];
  int n = 0;
  for (ssize_t got; (got = read(fd, buf, sizeof buf)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
      if ((e->mask & IN_MOVED_TO) && e->len > 0 && name == e->name) ++n;
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
  return n;
}

// Two copies of the module at different paths registered at the same time, again and again:
// each time the registry names one of them wholly, in the type library and in every class, and
// each registration replaces the registry once, so that no host reading it meanwhile sees one
// module's type library with the other's classes. Both registrations are started while the
// test holds the registry's lock and let go once both wait for it, so that they meet there.
TEST(Registration, TwoAtOnceLeaveTheRegistryNamingOneModule) {
  ScratchRegistry registry;
  vomtel::test::TempDir copies;
  const std::string dir = std::filesystem::canonical(copies.Path()).string();
  const std::string modules[] = {dir + "/a.so", dir + "/b.so"};
  for (const std::string& m : modules) std::filesystem::copy_file(VOMTELX_MODULE_PATH, m);
  const std::filesystem::path registryPath = registry.Path();
  const std::string lockPath = registry.Path() + ".lock";
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, registryPath.parent_path().c_str(), IN_MOVED_TO | IN_CREATE),
            0);
  constexpr int kRounds = 40;
  int mixed = 0, notOncePerRegistration = 0;
  for (int round = 0; round < kRounds; ++round) {
    const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const std::vector<pid_t> pids = {StartRegisterTool(modules[0]),
                                     StartRegisterTool(modules[1])};
    const bool started = pids[0] > 0 && pids[1] > 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool queued = false;
    while (started && !(queued = AllWaitFor(lockPath, pids)) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    close(lock);
    ASSERT_TRUE(started);
    for (pid_t pid : pids) {
      int status = -1;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
    ASSERT_TRUE(queued) << "round " << round << ": the registrations did not wait for the lock";
    if (Replacements(watch, registryPath.filename()) != 2) ++notOncePerRegistration;
    const std::string lib = RegValue(LibKey() + "\\1.0\\0\\linux64");
    ASSERT_TRUE(lib == modules[0] || lib == modules[1]) << lib;
    for (const ClassRow& c : kClassRows) {
      if (RegValue(ClassKey(c) + "\\InprocServer32") != lib) {
        ++mixed;
        break;
      }
    }
  }
  close(watch);
  EXPECT_EQ(mixed, 0) << "rounds of " << kRounds << " whose classes name the other module";
  EXPECT_EQ(notOncePerRegistration, 0)
      << "rounds of " << kRounds << " whose registrations did not replace the registry once each";
}

using TypeLibraryText = RegisteredModuleTest;

// The nine type descriptions in order, with their kinds, flags and doc strings, and members
// under the DISPIDs the dispatch tables give them.
TEST_F(TypeLibraryText, ListsTheLibraryAndItsNineTypesInOrder) {
  const CommandResult r = RegisterTool("--typelib");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string& t = r.out;
  const char* const expected[] = {
      "library vomtel_ocxLib {B43A79D9-43CB-4B04-86B7-38E0C14FA09E} version 1.0 lcid 0x0409",
      "helpstring \"vomtel_ocx ActiveX Control module\"",
      "helpfile \"vomtel_ocx.hlp\"",
      "dispinterface _Dvomtel_ocx {0AA50762-2051-4EC4-90C4-9AC3A6AD72E8} hidden",
      "helpstring \"Dispatch interface for vomtel_ocx Control\"",
      // Record addresses are pointer-sized; the campaign id and the popup's event are numbers.
      "[id 127] method long vomtelCallbackListInsertX(long, short, long, int64, int64)",
      "[id 130] method long vomtelCreateCampaignX(long, short, long, int64)",
      "[id 132] method long vomtelSendPopupX(long, short, BSTR, long)",
      "[id 193] method long vomtelagentreadygetexu(",
      "dispinterface (events) _Dvomtel_ocxEvents {3F53B292-706C-4661-9DBB-C4C6C4CAF88B}",
      "coclass vomtel_ocx {46BE120F-FA60-4FEC-8327-5690F3E31C31} control creatable",
      "[default] interface {0AA50762-2051-4EC4-90C4-9AC3A6AD72E8}",
      "[default] source {3F53B292-706C-4661-9DBB-C4C6C4CAF88B}",
      "dispinterface _Dvomtel_ocxEvt {5E8402DC-AEEB-41C0-B5A8-B1784799EEF7} hidden",
      "[id 83] propget long TokenId()",
      "dispinterface (events) _Dvomtel_ocxEvtEvents {EC6B518F-66E2-4379-A34A-EA24FB42E486}",
      "[id 1] method void vomteleventget(long)",
      "coclass vomtel_ocxEvt {2E830C8F-BC52-403A-8B18-B8A89127AFC8} control creatable",
      "dispinterface _Dvomtel_ocxOB {45A19336-AE40-45F4-B213-A8E449731685} hidden",
      "[id 1] method long vomtelobsetcampaignlisthandleX(",
      "[id -552] method void AboutBox()",
      "dispinterface (events) _Dvomtel_ocxOBEvents {E34464D7-9503-4D82-B830-17287D3DFCD8}",
      "coclass vomtel_ocxOB {069F236C-F6CC-40BA-B215-2075A8E06F8F} control creatable",
      "helpstring \"vomtel_ocxOB Control\"",
  };
  size_t at = 0;
  for (const char* line : expected) {
    const size_t found = t.find(line, at);
    ASSERT_NE(found, npos) << "missing, or out of order: " << line << "\n" << t;
    at = found + 1;
  }
  // The main and event controls' AboutBox and the main control's hidden members are in no
  // dispatch interface of the library.
  EXPECT_EQ(t.find("AboutBox"), t.rfind("AboutBox")) << "only the outbound control's";
  // (The main control's event interface has an event named like one of them.)
  const size_t from = t.find("dispinterface _Dvomtel_ocx ");
  const std::string mainDispatch = t.substr(from, t.find("dispinterface (events)", from) - from);
  for (const char* undeclared : {"vomtelGetSkillMasterX", "vomtelIvrRegisterCall",
                                 "vomtelAgentReadyGetIIX", "strcustname", "uiagentid"}) {
    EXPECT_EQ(mainDispatch.find(std::string(" ") + undeclared + "("), npos) << undeclared;
  }
  EXPECT_NE(mainDispatch.find(" vomtelagentreadygetexu("), npos);
}

}  // namespace
}  // namespace vomtelx::module_test
