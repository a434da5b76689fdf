// The registry file: values, trees, batches, read-only files, odd files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "registry_fixture.h"
#include "support/fifo_guard.h"
#include "vomcom/automation.h"

namespace {

using vomcom_test::ReadFile;
using vomcom_test::Registry;

TEST_F(Registry, WritesTheExportFormAndReadsItBack) {
  ASSERT_EQ(VcRegSetValue("CLSID\\{1}\\InprocServer32", nullptr, "/opt/m.so"), S_OK);
  ASSERT_EQ(VcRegSetValue("clsid\\{1}\\inprocserver32", "ThreadingModel", "Apartment"), S_OK);
  ASSERT_EQ(VcRegSetValue("CLSID\\{1}\\ToolboxBitmap32", "", "C:\\x\\m.so, 1"), S_OK);
  EXPECT_EQ(Get("CLSID\\{1}\\InprocServer32"), "/opt/m.so");
  EXPECT_EQ(Get("CLSID\\{1}\\INPROCSERVER32", "threadingmodel"), "Apartment");
  EXPECT_EQ(Get("HKEY_CLASSES_ROOT\\CLSID\\{1}\\ToolboxBitmap32"), "C:\\x\\m.so, 1");
  EXPECT_EQ(VcRegKeyExists("CLSID\\{1}"), S_OK);  // the keys above exist too
  EXPECT_EQ(Get("CLSID\\{2}"), "<missing>");
  char small[4];
  EXPECT_EQ(VcRegGetValue("CLSID\\{1}\\InprocServer32", nullptr, small, sizeof small),
            VC_E_MOREDATA);
  EXPECT_STREQ(small, "/op");
  const std::string text = ReadFile(path_);
  EXPECT_EQ(text.rfind("REGEDIT4\r\n\r\n", 0), 0u);
  EXPECT_NE(text.find("[HKEY_CLASSES_ROOT\\CLSID\\{1}\\InprocServer32]\r\n@=\"/opt/m.so\"\r\n"
                      "\"ThreadingModel\"=\"Apartment\"\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("@=\"C:\\\\x\\\\m.so, 1\""), std::string::npos);
  char sub[64];
  EXPECT_EQ(VcRegEnumKey("CLSID\\{1}", 1, sub, sizeof sub), S_OK);
  EXPECT_STREQ(sub, "ToolboxBitmap32");
  EXPECT_EQ(VcRegEnumKey("CLSID\\{1}", 2, sub, sizeof sub), S_FALSE);

  EXPECT_EQ(VcRegDeleteTree("CLSID\\{1}"), S_OK);
  EXPECT_EQ(VcRegKeyExists("CLSID\\{1}\\InprocServer32"), S_FALSE);
  EXPECT_EQ(VcRegKeyExists("CLSID"), S_OK);
  EXPECT_EQ(VcRegDeleteTree("CLSID\\{1}"), S_FALSE);
}

TEST_F(Registry, ABatchIsWrittenWholeOrNotAtAll) {
  ASSERT_EQ(VcRegSetValue("Keep", nullptr, "1"), S_OK);
  ASSERT_EQ(VcRegBegin(), S_OK);
  EXPECT_EQ(VcRegBegin(), E_UNEXPECTED);
  ASSERT_EQ(VcRegSetValue("A", nullptr, "a"), S_OK);
  EXPECT_EQ(Get("A"), "a");  // the batch sees its own changes
  EXPECT_EQ(ReadFile(path_).find("[HKEY_CLASSES_ROOT\\A]"), std::string::npos);
  ASSERT_EQ(VcRegAbort(), S_OK);
  EXPECT_EQ(Get("A"), "<missing>");

  ASSERT_EQ(VcRegBegin(), S_OK);
  VcRegSetValue("A", nullptr, "a");
  VcRegSetValue("B", nullptr, "b");
  ASSERT_EQ(VcRegCommit(), S_OK);
  EXPECT_EQ(Get("A") + Get("B") + Get("Keep"), "ab1");
  EXPECT_EQ(VcRegCommit(), E_UNEXPECTED);
}

TEST_F(Registry, AReadOnlyFileRefusesChanges) {
  ASSERT_EQ(VcRegSetValue("Keep", nullptr, "1"), S_OK);
  ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
  EXPECT_EQ(VcRegSetValue("New", nullptr, "x"), E_ACCESSDENIED);
  EXPECT_EQ(VcRegBegin(), E_ACCESSDENIED);
  EXPECT_EQ(Get("Keep"), "1");
  EXPECT_EQ(Get("New"), "<missing>");
  chmod(path_.c_str(), 0644);

  // A registry under a file where a folder should be cannot be written at all.
  setenv("VOMTEL_REGISTRY", (path_ + "/below-a-file.reg").c_str(), 1);
  EXPECT_TRUE(FAILED(VcRegSetValue("X", nullptr, "1")));
}

TEST_F(Registry, ReadsHandWrittenFiles) {
  ASSERT_EQ(VcRegSetValue("Scratch", nullptr, "1"), S_OK);  // makes the folder
  std::ofstream(path_, std::ios::binary)
      << "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\Prog.Id\\CLSID]\n@=\"{X}\"\n\"Q\"=\"a \\\"b\\\" \\\\c\"\n"
         "\"N\"=dword:0000000a\n; comment\n[-HKEY_CLASSES_ROOT\\Gone]\n";
  EXPECT_EQ(Get("Prog.Id\\CLSID"), "{X}");
  EXPECT_EQ(Get("Prog.Id\\CLSID", "Q"), "a \"b\" \\c");
  EXPECT_EQ(Get("Prog.Id\\CLSID", "N"), "dword:0000000a");
  ASSERT_EQ(VcRegSetValue("Prog.Id\\CLSID", "Q", "z"), S_OK);
  EXPECT_NE(ReadFile(path_).find("\"N\"=dword:0000000a\r\n"), std::string::npos);
}

// A section line that names no key keeps the values under it to itself: after a registration
// rewrote the file they are under no other key, the line and its values are still in the file,
// and the keys around them are kept.
TEST_F(Registry, ASectionLineThatNamesNoKeyKeepsItsValuesToItself) {
  std::string deep = "HKEY_CLASSES_ROOT";
  for (int i = 0; i < 100000; ++i) deep += "\\k";
  const struct {
    const char* name;
    std::string line;
  } cases[] = {
      {"no closing bracket", "[HKEY_CLASSES_ROOT\\Half"},
      {"a bracket inside", "[HKEY_CLASSES_ROOT\\Ha]lf]"},
      {"a key 100,000 levels deep", "[" + deep + "]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(VcRegSetValue("Scratch", nullptr, "1"), S_OK);  // makes the folder
    const std::string section = c.line + "\r\n\"Stray\"=\"stray\"\r\n";
    std::ofstream(path_, std::ios::binary)
        << "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\Before]\r\n@=\"before\"\r\n\r\n"
        << section << "\r\n[HKEY_CLASSES_ROOT\\After]\r\n@=\"after\"\r\n";
    const std::string command = std::string(REGISTER_TOOL) + " " + SAMPLE_MODULE + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(Get("Before"), "before");
    EXPECT_EQ(Get("After"), "after");
    EXPECT_EQ(VcRegKeyExists("Vomcom.Sample.1"), S_OK);
    for (const char* key : {"Before", "After", "Vomcom.Sample.1", "CLSID"})
      EXPECT_EQ(Get(key, "Stray"), "<missing>") << key;
    EXPECT_NE(ReadFile(path_).find(section), std::string::npos) << "kept in the file";
  }
}

TEST_F(Registry, RefusesAKeyDeeperThanAnyKeyMayBe) {
  std::string key = "K";
  for (int i = 1; i < 512; ++i) key += "\\k";
  ASSERT_EQ(VcRegSetValue(key.c_str(), nullptr, "deepest"), S_OK);
  EXPECT_EQ(Get(key.c_str()), "deepest");
  EXPECT_EQ(VcRegSetValue((key + "\\k").c_str(), nullptr, "deeper"), E_INVALIDARG);
  EXPECT_EQ(VcRegKeyExists((key + "\\k").c_str()), E_INVALIDARG);
}

// Files as large as a user could write into their registry: a look-up and a registration
// each read them in time linear in their size, so that a host that looks up a class there does
// not hang. The bound is generous for a sanitizer build on a busy machine; a reader that goes
// through the keys, or a key's values, one by one for every line takes minutes.
TEST_F(Registry, ALargeFileIsReadAndChangedInTimeLinearInItsSize) {
  std::string deep = "Deep";
  for (size_t i = 1; i < 512; ++i) deep += "\\level-" + std::to_string(i);
  const struct {
    const char* name;
    std::function<void(std::ostream&)> write;
    std::string key, value;  // the key's default value
  } cases[] = {
      {"25,000 keys and a key 512 names deep",
       [&](std::ostream& out) {
         char clsid[64];
         for (int i = 0; i < 25000; ++i) {
           std::snprintf(clsid, sizeof clsid, "CLSID\\{00000000-0000-0000-0000-%012d}", i);
           out << "[HKEY_CLASSES_ROOT\\" << clsid << "]\r\n@=\"m" << i << "\"\r\n\r\n";
         }
         out << "[HKEY_CLASSES_ROOT\\" << deep << "]\r\n@=\"deepest\"\r\n";
       },
       deep, "deepest"},
      {"a key of 100,000 values",
       [](std::ostream& out) {
         out << "[HKEY_CLASSES_ROOT\\Many]\r\n";
         for (int i = 0; i < 100000; ++i) out << "\"value" << i << "\"=\"" << i << "\"\r\n";
         out << "@=\"first\"\r\n\"VALUE54321\"=\"later\"\r\n@=\"last\"\r\n";
       },
       "Many", "last"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(VcRegSetValue("Scratch", nullptr, "1"), S_OK);  // makes the folder
    {
      std::ofstream out(path_, std::ios::binary);
      out << "REGEDIT4\r\n\r\n";
      c.write(out);
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Get(c.key.c_str()), c.value);
    const std::string command = std::string(REGISTER_TOOL) + " " + SAMPLE_MODULE + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(Get(c.key.c_str()), c.value);
    EXPECT_EQ(VcRegKeyExists("Vomcom.Sample.1"), S_OK);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0);
  }
  EXPECT_EQ(Get("Many", "value54321"), "later");  // a later line of a name replaces it
}

// A key with no values of its own, written just before a key directly below it, is named by
// that key's section alone: a key 512 names deep is written once, not once for each key above
// it, and the file read back holds the same keys in the same order.
TEST_F(Registry, AKeyWithoutValuesIsWrittenThroughTheKeyBelowIt) {
  ASSERT_EQ(VcRegSetValue("Scratch", nullptr, "1"), S_OK);  // makes the folder
  std::string deep = "Deep";
  for (int i = 1; i < 512; ++i) deep += "\\" + std::string(200, static_cast<char>('a' + i % 26));
  const std::string text = "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\" + deep +
                           "]\r\n@=\"deepest\"\r\n\r\n"
                           "[HKEY_CLASSES_ROOT\\A\\x]\r\n\r\n[HKEY_CLASSES_ROOT\\A\\z]\r\n\r\n"
                           "[HKEY_CLASSES_ROOT\\A\\x\\y]\r\n@=\"y\"\r\n\r\n"
                           "[HKEY_CLASSES_ROOT\\Empty]\r\n";
  std::ofstream(path_, std::ios::binary) << text;
  ASSERT_EQ(VcRegSetValue("Scratch", nullptr, "2"), S_OK);  // the file written again
  EXPECT_LT(ReadFile(path_).size(), text.size() + 100);
  EXPECT_EQ(Get(deep.c_str()), "deepest");
  EXPECT_EQ(Get("A\\x\\y"), "y");
  char name[16];
  std::string below;
  for (UINT i = 0; VcRegEnumKey("A", i, name, sizeof name) == S_OK; ++i) below += name;
  EXPECT_EQ(below, "xz");
  for (const char* key : {"A", "A\\x", "A\\z", "Empty"}) EXPECT_EQ(VcRegKeyExists(key), S_OK);
}

// What is not a regular file in the registry's place fails a look-up at once, the log naming
// the file and why; a change is refused as before.
TEST_F(Registry, ALookUpRefusesWhatIsNoRegularFile) {
  const struct {
    const char* name;
    std::function<int(const char*)> make;
  } cases[] = {
      {"a FIFO", [](const char* p) { return mkfifo(p, 0644); }},
      {"a folder", [](const char* p) { return mkdir(p, 0755); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(VcRegSetValue("Scratch", nullptr, "1"), S_OK);  // makes the folder
    ASSERT_EQ(unlink(path_.c_str()), 0);
    ASSERT_EQ(c.make(path_.c_str()), 0);
    std::vector<std::string> logged;
    VcSetLogHook([](void* to, const char* line) {
      static_cast<std::vector<std::string>*>(to)->push_back(line);
    }, &logged);
    const HRESULT hr = vomtel::test::CallUnblocked(path_, [] { return VcRegKeyExists("Scratch"); });
    VcSetLogHook(nullptr, nullptr);
    EXPECT_EQ(hr, E_ACCESSDENIED);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "cannot read the registry " + path_ + ": not a regular file");
    EXPECT_EQ(VcRegSetValue("Scratch", nullptr, "2"), E_ACCESSDENIED);
    ASSERT_EQ(std::system(("rm -rf '" + path_ + "'").c_str()), 0);
  }
}

}  // namespace
