// A change rewrites the registry file whole: what a person wrote in it, its mode, its owner and
// its symbolic link are what they were.
#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "registry_fixture.h"
#include "vomcom/automation.h"

// The mode of each file as the runtime gives it its mode (fchmod), while watched: what anyone
// who opened the temporary file before that moment may read from it later.
std::atomic<bool> g_watchModes{false};
std::vector<mode_t> g_modesBefore;

extern "C" int fchmod(int fd, mode_t mode) {
  using Fchmod = int (*)(int, mode_t);
  static const auto real = reinterpret_cast<Fchmod>(dlsym(RTLD_NEXT, "fchmod"));
  struct stat st {};
  if (g_watchModes && fstat(fd, &st) == 0) g_modesBefore.push_back(st.st_mode & 07777);
  return real(fd, mode);
}

namespace {

constexpr uid_t kOtherUser = 65534;  // nobody

class RegistryRewrite : public vomcom_test::Registry {
 protected:
  // The scratch file with text in it (the folder made by a first write).
  void Write(const std::string& text) {
    ASSERT_EQ(VcRegSetValue("Scratch", nullptr, "1"), S_OK);
    std::ofstream(path_, std::ios::binary) << text;
  }
  std::string Text() const { return vomcom_test::ReadFile(path_); }
};

// Names in folder that a write left behind.
std::string Leftovers(const std::string& folder) {
  std::string names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name).find(".tmp.") != std::string::npos) names += e->d_name;
    closedir(d);
  }
  return names;
}

const std::string kDesk =
    "REGEDIT4\r\n\r\n"
    "; Desk registry: ask the ops team before removing a class.\r\n\r\n";
const std::string kHelperHead =
    "[HKEY_CLASSES_ROOT\\Dialer.Helper]\r\n"
    "; wanted by the night shift\r\n"
    "@=\"helper\"\r\n"
    "this line is not a value\r\n"
    "\"Old\"=-\r\n";
const std::string kHelperTail =
    "\r\n; Other is the dialer's too\r\n\r\n";
const std::string kGone = "[-HKEY_CLASSES_ROOT\\Gone]\r\n\"Left\"=\"over\"\r\n\r\n";
const std::string kOther = "[HKEY_CLASSES_ROOT\\Other]\r\n\"Name\"=\"cut off";

// Comments, lines the reader cannot use, a deletion section and a cut last line stay where
// they stood through a change; a deleted key takes the lines under it along.
TEST_F(RegistryRewrite, KeepsWhatAPersonWroteWhereItStood) {
  Write(kDesk + kHelperHead + "\"Mode\"=\"quiet\"\r\n" + kHelperTail + kGone + kOther);
  ASSERT_EQ(VcRegSetValue("Dialer.Helper", "Mode", "loud"), S_OK);
  ASSERT_EQ(VcRegSetValue("Dialer.Helper", "Added", "1"), S_OK);
  ASSERT_EQ(VcRegSetValue("New", nullptr, "x"), S_OK);
  const std::string added = "[HKEY_CLASSES_ROOT\\New]\r\n@=\"x\"\r\n\r\n";
  EXPECT_EQ(Text(), kDesk + kHelperHead + "\"Mode\"=\"loud\"\r\n\"Added\"=\"1\"\r\n" +
                        kHelperTail + kGone + kOther + "\r\n\r\n" + added);
  EXPECT_EQ(Get("Dialer.Helper"), "helper");
  EXPECT_EQ(Get("Dialer.Helper", "Old"), "<missing>");
  EXPECT_EQ(Get("Other", "Name"), "<missing>");

  ASSERT_EQ(VcRegDeleteTree("Dialer.Helper"), S_OK);
  EXPECT_EQ(Text(), kDesk + kGone + kOther + "\r\n\r\n" + added);
}

// Where a kept line goes when the file around it is not laid out as the writer lays it out.
TEST_F(RegistryRewrite, KeepsTheLinesOfOddLayoutsInOrder) {
  const struct {
    const char* name;
    std::string before, after;  // after: before the section of the key the change adds
  } cases[] = {
      {"a comment right above the next section",
       "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\A]\r\n@=\"1\"\r\n; B is the dialer's\r\n"
       "[HKEY_CLASSES_ROOT\\B]\r\n@=\"2\"\r\n",
       "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\A]\r\n@=\"1\"\r\n; B is the dialer's\r\n"
       "[HKEY_CLASSES_ROOT\\B]\r\n@=\"2\"\r\n\r\n"},
      {"a value given twice",
       "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\A]\r\n; one\r\n@=\"1\"\r\n; two\r\n@=\"2\"\r\n"
       "\"y\"=\"y\"\r\n\r\n",
       "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\A]\r\n; one\r\n@=\"2\"\r\n; two\r\n"
       "\"y\"=\"y\"\r\n\r\n"},
      {"a key's second section",
       "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\A]\r\n@=\"1\"\r\n; first\r\n\r\n"
       "[HKEY_CLASSES_ROOT\\B]\r\n@=\"2\"\r\n\r\n[HKEY_CLASSES_ROOT\\A]\r\n; second\r\n"
       "\"x\"=\"3\"\r\n",
       "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\A]\r\n@=\"1\"\r\n; first\r\n\r\n; second\r\n"
       "\"x\"=\"3\"\r\n\r\n[HKEY_CLASSES_ROOT\\B]\r\n@=\"2\"\r\n\r\n"},
      {"comments alone, line feeds, no header",
       "; nothing registered yet\n; see the desk's wiki\n",
       "REGEDIT4\r\n; nothing registered yet\r\n; see the desk's wiki\r\n\r\n"},
      {"a section that names no key between two keys",
       "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\A]\r\n@=\"1\"\r\n\r\n[HKEY_CLASSES_ROOT\\Half\r\n"
       "; half a section\r\n\r\n[HKEY_CLASSES_ROOT\\B]\r\n@=\"2\"\r\n",
       "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\A]\r\n@=\"1\"\r\n\r\n[HKEY_CLASSES_ROOT\\Half\r\n"
       "; half a section\r\n\r\n[HKEY_CLASSES_ROOT\\B]\r\n@=\"2\"\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.before);
    ASSERT_EQ(VcRegSetValue("Added", nullptr, "+"), S_OK);
    const std::string once = Text();
    EXPECT_EQ(once, c.after + "[HKEY_CLASSES_ROOT\\Added]\r\n@=\"+\"\r\n\r\n");
    ASSERT_EQ(VcRegSetValue("Added", nullptr, "+"), S_OK);
    EXPECT_EQ(Text(), once) << "written again as it was";
  }
}

// A private registry stays private, and one given to another user (by root) stays theirs.
TEST_F(RegistryRewrite, KeepsTheModeAndOwnerOfTheFileItReplaces) {
  const bool root = geteuid() == 0;
  for (const mode_t mode : {0600, 0640, 0604, 0664}) {
    SCOPED_TRACE(mode);
    Write("REGEDIT4\r\n\r\n");
    ASSERT_EQ(chmod(path_.c_str(), mode), 0);
    if (root) {
      ASSERT_EQ(chown(path_.c_str(), kOtherUser, kOtherUser), 0);
    }
    struct stat before {};
    ASSERT_EQ(stat(path_.c_str(), &before), 0);
    ASSERT_EQ(VcRegSetValue("Private", nullptr, "p"), S_OK);
    struct stat after {};
    ASSERT_EQ(stat(path_.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(Get("Private"), "p");
  }
}

// The temporary file that takes a private registry's text is private from its making: no one
// else can open it in the moment before it is given the mode of the file it replaces.
TEST_F(RegistryRewrite, MakesTheTemporaryFileOfAPrivateRegistryPrivate) {
  Write("REGEDIT4\r\n\r\n");
  ASSERT_EQ(chmod(path_.c_str(), 0600), 0);
  const mode_t umaskWas = umask(022);
  g_modesBefore.clear();
  g_watchModes = true;
  const HRESULT hr = VcRegSetValue("Private", nullptr, "secret");
  g_watchModes = false;
  umask(umaskWas);
  ASSERT_EQ(hr, S_OK);
  ASSERT_FALSE(g_modesBefore.empty());
  for (const mode_t mode : g_modesBefore) EXPECT_EQ(mode & 077, 0u) << std::oct << mode;
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A registry that is a symbolic link (to a shared or managed file) stays that link, and the
// file it leads to takes the change, keeping its mode and what it held.
TEST_F(RegistryRewrite, WritesThroughASymbolicLinkToItsTarget) {
  const struct {
    const char* name;
    std::function<std::string(const std::string&, const std::string&)> link;  // -> the target
  } cases[] = {
      {"a relative link",
       [](const std::string& path, const std::string&) {
         return symlink("../shared/target.reg", path.c_str()) == 0 ? "" : "symlink";
       }},
      {"an absolute link",
       [](const std::string& path, const std::string& target) {
         return symlink(target.c_str(), path.c_str()) == 0 ? "" : "symlink";
       }},
      {"a link to a link",
       [](const std::string& path, const std::string& target) {
         const std::string middle = path + ".middle";
         return symlink(target.c_str(), middle.c_str()) == 0 &&
                        symlink("registry.reg.middle", path.c_str()) == 0
                    ? ""
                    : "symlink";
       }},
  };
  for (const bool targetExists : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (targetExists ? "" : " to no file yet"));
      ASSERT_EQ(std::system(("rm -rf '" + dir_ + "' && mkdir -p '" + dir_ + "/sub' '" + dir_ +
                             "/shared'")
                                .c_str()),
                0);
      const std::string target = dir_ + "/shared/target.reg";
      if (targetExists) {
        std::ofstream(target, std::ios::binary) << "REGEDIT4\r\n\r\n; shared by the desks\r\n";
        ASSERT_EQ(chmod(target.c_str(), 0640), 0);
      }
      ASSERT_EQ(c.link(path_, target), "");
      char before[PATH_MAX] = {};
      ASSERT_GT(readlink(path_.c_str(), before, sizeof before - 1), 0);

      ASSERT_EQ(VcRegSetValue("Linked", nullptr, "yes"), S_OK);
      char after[PATH_MAX] = {};
      ASSERT_GT(readlink(path_.c_str(), after, sizeof after - 1), 0) << "no longer a link";
      EXPECT_STREQ(after, before);
      const std::string text = vomcom_test::ReadFile(target);
      EXPECT_NE(text.find("[HKEY_CLASSES_ROOT\\Linked]\r\n@=\"yes\"\r\n"), std::string::npos);
      EXPECT_EQ(text.find("; shared by the desks") != std::string::npos, targetExists);
      struct stat st {};
      ASSERT_EQ(stat(target.c_str(), &st), 0);
      if (targetExists) {
        EXPECT_EQ(st.st_mode & 07777, 0640u);
      }
      EXPECT_EQ(Get("Linked"), "yes");
      EXPECT_EQ(Leftovers(dir_ + "/sub") + Leftovers(dir_ + "/shared"), "");
    }
  }

  // Links that lead round in a circle lead to no file: the change fails, the links stay.
  ASSERT_EQ(unlink(path_.c_str()), 0);
  ASSERT_EQ(symlink("registry.reg.loop", path_.c_str()), 0);
  ASSERT_EQ(symlink("registry.reg", (path_ + ".loop").c_str()), 0);
  EXPECT_TRUE(FAILED(VcRegSetValue("Linked", nullptr, "again")));
  struct stat st {};
  EXPECT_EQ(lstat(path_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}


// Links that another user of a shared folder placed where the writer puts its temporary file
// or its lock lead the writer nowhere: the file they lead to is neither made nor changed, and
// the registry stays a file of its own.
TEST_F(RegistryRewrite, FollowsNoLinkPlacedAtItsTemporaryFileOrLock) {
  const struct {
    const char* name;
    std::string placed;  // beside the registry
    HRESULT result;
  } cases[] = {
      {"the temporary file's name", path_ + ".tmp." + std::to_string(getpid()), S_OK},
      {"the lock", path_ + ".lock", E_FAIL},
  };
  const std::string victim = dir_ + "/victim";
  for (const bool exists : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (exists ? " to a file" : " to no file"));
      std::remove(path_.c_str());
      Write("REGEDIT4\r\n\r\n");
      ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
      std::remove(victim.c_str());
      if (exists) {
        std::ofstream(victim, std::ios::binary) << "victim";
        ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
      }
      std::remove(c.placed.c_str());
      ASSERT_EQ(symlink(victim.c_str(), c.placed.c_str()), 0);

      EXPECT_EQ(VcRegSetValue("Placed", nullptr, "p"), c.result);
      struct stat st {};
      if (exists) {
        EXPECT_EQ(vomcom_test::ReadFile(victim), "victim");
        ASSERT_EQ(stat(victim.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
      } else {
        EXPECT_NE(lstat(victim.c_str(), &st), 0) << "made by the writer";
      }
      ASSERT_EQ(lstat(path_.c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(st.st_mode & 07777, 0640u);
      EXPECT_EQ(Get("Placed"), c.result == S_OK ? "p" : "<missing>");
      std::remove(c.placed.c_str());
    }
  }
}

}  // namespace
