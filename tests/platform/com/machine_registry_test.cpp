// The user's registry and the machine-wide one: look-ups read the user's file first, root's
// registrations go where every user finds them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "registry_fixture.h"
#include "tests/support/scoped_env.h"
#include "vomcom/automation.h"

namespace {

constexpr uid_t kOtherUser = 65534;  // nobody

using testing_support::ScopedEnv;
using vomcom_test::Below;

std::string Get(const char* key, const char* name = nullptr) {
  char buf[256];
  HRESULT hr = VcRegGetValue(key, name, buf, sizeof buf);
  return hr == S_OK ? buf : hr == VC_E_NOTFOUND ? "<missing>" : "<failed>";
}

// A scratch HOME (XDG_CONFIG_HOME and VOMTEL_REGISTRY unset: the user's file is
// HOME/.config/vomtel/registry.reg) and a scratch machine-wide file.
class MachineRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "/vomcom_machine_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(std::system(("rm -rf '" + dir_ + "' && mkdir -p '" + dir_ + "/home'").c_str()), 0);
    chmod(dir_.c_str(), 0755);
    home_ = dir_ + "/home";
    user_ = home_ + "/.config/vomtel/registry.reg";
    machine_ = dir_ + "/etc/vomtel/registry.reg";
    setenv("HOME", home_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("VOMTEL_REGISTRY");
    setenv("VOMTEL_SYSTEM_REGISTRY", machine_.c_str(), 1);
  }
  void TearDown() override {
    ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
  }
  static void Write(const std::string& path, const std::string& text) {
    ASSERT_EQ(std::system(("mkdir -p \"$(dirname '" + path + "')\"").c_str()), 0);
    std::ofstream(path, std::ios::binary) << "REGEDIT4\r\n\r\n" << text;
  }
  // Runs f as another user (uid and gid 65534) with HOME at home; its exit status.
  template <class F>
  static int AsOtherUser(const std::string& home, F&& f) {
    pid_t pid = fork();
    if (pid == 0) {
      if (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) _exit(99);
      setenv("HOME", home.c_str(), 1);
      _exit(f());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
  }

  ScopedEnv home_env_{"HOME"}, xdg_env_{"XDG_CONFIG_HOME"}, reg_env_{"VOMTEL_REGISTRY"},
      machine_env_{"VOMTEL_SYSTEM_REGISTRY"};
  std::string dir_, home_, user_, machine_;
};

TEST_F(MachineRegistry, TheUsersFileAnswersFirstThenTheMachineWideOne) {
  Write(user_,
        "[HKEY_CLASSES_ROOT\\Mine.1\\CLSID]\r\n@=\"{USER}\"\r\n"
        "[HKEY_CLASSES_ROOT\\Both.1\\CLSID]\r\n@=\"{USER}\"\r\n"
        "[HKEY_CLASSES_ROOT\\CLSID\\{B}\\InprocServer32]\r\n@=\"/home/m.so\"\r\n");
  Write(machine_,
        "[HKEY_CLASSES_ROOT\\Both.1\\CLSID]\r\n@=\"{MACHINE}\"\r\n"
        "[HKEY_CLASSES_ROOT\\Theirs.1\\CLSID]\r\n@=\"{MACHINE}\"\r\n"
        "[HKEY_CLASSES_ROOT\\CLSID\\{A}\\InprocServer32]\r\n@=\"/opt/m.so\"\r\n"
        "[HKEY_CLASSES_ROOT\\CLSID\\{B}\\InprocServer32]\r\n@=\"/opt/m.so\"\r\n"
        "\"ThreadingModel\"=\"Apartment\"\r\n");
  const struct {
    const char* key;
    const char* name;
    const char* want;
  } cases[] = {
      {"Mine.1\\CLSID", nullptr, "{USER}"},
      {"Theirs.1\\CLSID", nullptr, "{MACHINE}"},
      {"Both.1\\CLSID", nullptr, "{USER}"},  // a user's own registration wins
      {"CLSID\\{A}\\InprocServer32", nullptr, "/opt/m.so"},
      // The user's key answers for all its values: nothing mixed in from the machine's.
      {"CLSID\\{B}\\InprocServer32", nullptr, "/home/m.so"},
      {"CLSID\\{B}\\InprocServer32", "ThreadingModel", "<missing>"},
      {"None.1\\CLSID", nullptr, "<missing>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Get(c.key, c.name), c.want) << c.key;
  EXPECT_EQ(VcRegKeyExists("Theirs.1"), S_OK);
  EXPECT_EQ(Below("CLSID"), (std::vector<std::string>{"{B}", "{A}"}));

  // $VOMTEL_REGISTRY names the user's file; the machine-wide one is still read after it.
  setenv("VOMTEL_REGISTRY", (dir_ + "/named.reg").c_str(), 1);
  EXPECT_EQ(Get("Both.1\\CLSID"), "{MACHINE}");
  // No machine-wide file at all.
  setenv("VOMTEL_SYSTEM_REGISTRY", "", 1);
  EXPECT_EQ(Get("Both.1\\CLSID"), "<missing>");
}

TEST_F(MachineRegistry, NamesTheFilesItReadsAndTheOneItWrites) {
  char path[512];
  ASSERT_EQ(VcRegLookupFile(0, path, sizeof path), S_OK);
  EXPECT_EQ(path, user_);
  ASSERT_EQ(VcRegLookupFile(1, path, sizeof path), S_OK);
  EXPECT_EQ(path, machine_);
  EXPECT_EQ(VcRegLookupFile(2, path, sizeof path), S_FALSE);
  ASSERT_EQ(VcRegWriteFile(path, sizeof path), S_OK);
  EXPECT_EQ(path, geteuid() == 0 ? machine_ : user_);
  setenv("VOMTEL_REGISTRY", (dir_ + "/named.reg").c_str(), 1);
  ASSERT_EQ(VcRegWriteFile(path, sizeof path), S_OK);
  EXPECT_EQ(path, dir_ + "/named.reg");
  char small[4];
  EXPECT_EQ(VcRegWriteFile(small, sizeof small), VC_E_MOREDATA);
}

TEST_F(MachineRegistry, ARegistrationMadeByRootIsFoundByEveryUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  const mode_t umaskBefore = umask(077);  // a root shell's strict umask
  const HRESULT hr = VcRegSetValue("Root.1\\CLSID", nullptr, "{ROOT}");
  umask(umaskBefore);
  ASSERT_EQ(hr, S_OK);
  struct stat st {};
  ASSERT_EQ(stat(machine_.c_str(), &st), 0) << "root's registration is not in " << machine_;
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_NE(access(user_.c_str(), F_OK), 0) << "root's registration went to its own file";

  // Root with HOME elsewhere, and a user who is not root with a home of its own.
  const std::string other = dir_ + "/other";
  ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
  ASSERT_EQ(chown(other.c_str(), kOtherUser, kOtherUser), 0);
  setenv("HOME", other.c_str(), 1);
  EXPECT_EQ(Get("Root.1\\CLSID"), "{ROOT}");
  EXPECT_EQ(AsOtherUser(other, [] { return Get("Root.1\\CLSID") == "{ROOT}" ? 0 : 1; }), 0);

  // That user's own registration goes to its own file and wins for that user alone.
  EXPECT_EQ(AsOtherUser(other,
                        [] {
                          if (VcRegSetValue("Root.1\\CLSID", nullptr, "{OWN}") != S_OK) return 2;
                          return Get("Root.1\\CLSID") == "{OWN}" ? 0 : 1;
                        }),
            0);
  EXPECT_EQ(access((other + "/.config/vomtel/registry.reg").c_str(), F_OK), 0);
  setenv("HOME", home_.c_str(), 1);
  EXPECT_EQ(Get("Root.1\\CLSID"), "{ROOT}");
}

}  // namespace
