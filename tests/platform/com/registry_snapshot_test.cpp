// The registry's read snapshot: a thread's look-ups answer from one reading of the files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "registry_fixture.h"
#include "tests/support/scoped_env.h"
#include "vomcom/automation.h"

namespace {

using testing_support::ScopedEnv;
using vomcom_test::Below;

// Reads a key's default value into a 64-byte buffer. Any answer but S_OK reads as "<missing>", so
// a value too long for the buffer does too, since VcRegGetValue then answers VC_E_MOREDATA.
std::string Get(const char* key) {
  char buf[64];
  return VcRegGetValue(key, nullptr, buf, sizeof buf) == S_OK ? buf : "<missing>";
}

// Unlike the Registry fixture, the file lies directly in the temp folder, so WriteBehind can make
// it before any write through the runtime.
class RegistrySnapshot : public ::testing::Test {
 protected:
  // The file as another process would write it, behind the runtime's back.
  void WriteBehind(const std::string& classes) {
    // Each call replaces the whole file, header included, and takes no lock; the runtime sees the
    // text only when it next reads the file.
    std::ofstream(path_, std::ios::binary) << "REGEDIT4\r\n\r\n" << classes;
  }
  static std::string Class(const char* clsid, const char* value) {
    return std::string("[HKEY_CLASSES_ROOT\\CLSID\\") + clsid + "]\r\n@=\"" + value + "\"\r\n";
  }
  // Also removes the file beside the registry named with ".lock", which the changes made in
  // SeesTheThreadsOwnChanges may leave.
  void TearDown() override {
    std::remove(path_.c_str());
    std::remove((path_ + ".lock").c_str());
  }

  // Declared before user_ because members are initialised in declaration order, and user_ reads
  // path_.
  const std::string path_ =
      ::testing::TempDir() + "/vomcom_snapshot_" + std::to_string(getpid()) + ".reg";
  ScopedEnv user_{"VOMTEL_REGISTRY", path_};
  ScopedEnv machine_{"VOMTEL_SYSTEM_REGISTRY", ""};
};

TEST_F(RegistrySnapshot, LooksUpWhatItReadFirstUntilItEnds) {
  WriteBehind(Class("{1}", "first") + Class("{2}", "first"));
  ASSERT_EQ(VcRegSnapshotBegin(), S_OK);
  // Snapshots do not nest: a second begin on the same thread is refused.
  EXPECT_EQ(VcRegSnapshotBegin(), E_UNEXPECTED);
  EXPECT_EQ(Get("CLSID\\{1}"), "first");

  // From here on, this thread's look-ups and walks still give {1}=first and the keys {1} and {2}.
  WriteBehind(Class("{1}", "second") + Class("{3}", "second"));
  EXPECT_EQ(Get("CLSID\\{1}"), "first");
  EXPECT_EQ(Below("CLSID"), (std::vector<std::string>{"{1}", "{2}"}));
  std::string elsewhere;
  // The new thread has no snapshot, so it reads the rewritten file.
  std::thread([&] { elsewhere = Get("CLSID\\{1}"); }).join();
  EXPECT_EQ(elsewhere, "second") << "another thread reads the files itself";

  ASSERT_EQ(VcRegSnapshotEnd(), S_OK);
  EXPECT_EQ(VcRegSnapshotEnd(), E_UNEXPECTED);
  // Once the snapshot ends, the next look-up reads the file again and finds {3} in place of {2}.
  EXPECT_EQ(Get("CLSID\\{1}"), "second");
  EXPECT_EQ(Below("CLSID"), (std::vector<std::string>{"{1}", "{3}"}));
}

// The thread's own changes, and a batch it drops, are seen by its next look-up.
TEST_F(RegistrySnapshot, SeesTheThreadsOwnChanges) {
  WriteBehind(Class("{1}", "first"));
  ASSERT_EQ(VcRegSnapshotBegin(), S_OK);
  EXPECT_EQ(Below("CLSID"), (std::vector<std::string>{"{1}"}));

  // This thread's own change is seen at once, snapshot or not.
  ASSERT_EQ(VcRegSetValue("CLSID\\{2}", nullptr, "mine"), S_OK);
  EXPECT_EQ(Get("CLSID\\{2}"), "mine");
  EXPECT_EQ(Below("CLSID"), (std::vector<std::string>{"{1}", "{2}"}));

  ASSERT_EQ(VcRegBegin(), S_OK);
  ASSERT_EQ(VcRegDeleteTree("CLSID\\{1}"), S_OK);
  EXPECT_EQ(Get("CLSID\\{1}"), "<missing>");  // as the batch holds it
  // Aborting drops the deletion, so {1} is back; {2} stays because it was written before the batch
  // began.
  ASSERT_EQ(VcRegAbort(), S_OK);
  EXPECT_EQ(Get("CLSID\\{1}"), "first");
  EXPECT_EQ(Below("CLSID"), (std::vector<std::string>{"{1}", "{2}"}));
  ASSERT_EQ(VcRegSnapshotEnd(), S_OK);
}

}  // namespace
