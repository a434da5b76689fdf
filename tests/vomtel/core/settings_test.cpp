/*
 * Tests how settings are read from an ini file: ReadSettings parses one file, and LoadSettings
 * picks the current directory's file or the system directory's file. Each case writes its content
 * into a fresh temporary directory and compares the whole Settings with an expected value. That
 * expected value is built from the defaults by an Expect lambda. Fields, operator== and operator<<
 * let gtest compare two Settings and print them on a mismatch. The refusal list sits outside that
 * comparison, so the tests for files that are not regular files check it on its own.
 */
#include "vomtel/core/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "support/fifo_guard.h"
#include "support/temp_dir.h"

namespace vomtel {

// The fields are tied by reference and compared in order as tuples. refusals is left out, so two
// Settings that differ only in refusals compare equal.
static auto Fields(const Settings& s) {
  return std::tie(s.ioContextSec, s.ioContextUsec, s.heartbeatPeriod, s.dial, s.answer, s.sst,
                  s.level, s.encryption, s.logPath, s.jpUtf);
}

// This is declared in namespace vomtel, beside Settings, so argument-dependent lookup finds it
// when EXPECT_EQ compares two Settings.
static bool operator==(const Settings& a, const Settings& b) { return Fields(a) == Fields(b); }

// gtest uses this to print both sides when a check fails; without it, the failure message would
// show raw bytes.
static std::ostream& operator<<(std::ostream& out, const Settings& s) {
  return out << "{sec " << s.ioContextSec << ", usec " << s.ioContextUsec << ", heartbeat "
             << s.heartbeatPeriod << ", dial " << s.dial << ", answer " << s.answer << ", sst "
             << s.sst << ", level " << s.level << ", encryption '" << s.encryption
             << "', logPath '" << s.logPath << "', jpUtf " << s.jpUtf << "}";
}

namespace {

// Settings with the defaults changed by `change`.
template <typename Change>
Settings Expect(Change change) {
  // Starting from a default-constructed Settings means each case names only the fields its file
  // changes.
  Settings s;
  change(s);
  return s;
}

struct FileCase {
  const char* what;
  const char* content;
  Settings expected;
};

// A few cases traced through: 2147483648 is one past the 32-bit maximum 2147483647, so it falls
// back to the default while the maximum is kept. SST=300 becomes 255. DIAL=0x10 keeps only the
// leading 0.
const FileCase kFileCases[] = {
    {"empty file gives the defaults", "", Settings{}},
    {"every key",
     "IOCONTEXT_SEC=1\nIOCONTEXT_USEC=500\nHEARTBEAT_PERIOD=60000\nDIAL=4\nANSWER=5\nSST=6\n"
     "LEVEL=4\nENCRYPTION=aria\nLOGPATH=/var/log/cti\nJPUTF=1\n",
     Expect([](Settings& s) {
       // The tuple assigns the eight numeric fields in the order they are tied: sec 1, usec 500,
       // heartbeat 60000, dial 4, answer 5, sst 6, level 4, jpUtf 1.
       std::tie(s.ioContextSec, s.ioContextUsec, s.heartbeatPeriod, s.dial, s.answer, s.sst,
                s.level, s.jpUtf) = std::make_tuple(1, 500, 60000, 4, 5, 6, 4, 1);
       s.encryption = "aria";
       s.logPath = "/var/log/cti";
     })},
    {"CRLF line ends, an empty CRLF line does not end the reading",
     "HEARTBEAT_PERIOD=50000\r\n\r\nLEVEL=1\r\nLOGPATH=logs\r\n",
     Expect([](Settings& s) { s.heartbeatPeriod = 50000, s.level = 1, s.logPath = "logs"; })},
    {"just past the 32-bit range gives the default", "HEARTBEAT_PERIOD=2147483648\n", Settings{}},
    {"largest 32-bit value is taken", "HEARTBEAT_PERIOD=2147483647\n",
     Expect([](Settings& s) { s.heartbeatPeriod = 2147483647; })},
    {"negative and non-numbers give the default", "SST=-4\nDIAL=abc\nANSWER=-2147483648\n",
     Settings{}},
    {"SST not a number", "SST=abc\n", Settings{}},
    {"leading number of a value", "SST=7 seconds\nHEARTBEAT_PERIOD=40000ms\nDIAL=0x10\n",
     Expect([](Settings& s) { s.sst = 7, s.dial = 0; })},
    {"SST above one byte is clamped", "SST=300\n", Expect([](Settings& s) { s.sst = 255; })},
    {"SST of one byte stays", "SST=255\n", Expect([](Settings& s) { s.sst = 255; })},
    {"LEVEL has no upper limit", "LEVEL=9\nHEARTBEAT_PERIOD=1\nIOCONTEXT_USEC=0\n",
     Expect([](Settings& s) { s.level = 9, s.heartbeatPeriod = 1, s.ioContextUsec = 0; })},
    {"first occurrence of a key wins", "LEVEL = 3\nDIAL=5\nLEVEL=1\n",
     Expect([](Settings& s) { s.level = 3, s.dial = 5; })},
    {"a line without '=' ends the reading", "HEARTBEAT_PERIOD=60000\nword\nLEVEL=3\n",
     Expect([](Settings& s) { s.heartbeatPeriod = 60000; })},
    {"a line of blanks ends the reading", "DIAL=5\n   \nLEVEL=3\n",
     Expect([](Settings& s) { s.dial = 5; })},
    {"section and comment lines are skipped", "[general]\n#LEVEL=3\nDIAL=5\n",
     Expect([](Settings& s) { s.dial = 5; })},
    {"a blank before '#' makes a key, not a comment", " #LEVEL=3\nDIAL=5\n",
     Expect([](Settings& s) { s.dial = 5; })},
    {"empty LOGPATH gives '.'", "LOGPATH=\n", Settings{}},
    {"LOGPATH trimmed", "LOGPATH = \t /srv/logs \t\n",
     Expect([](Settings& s) { s.logPath = "/srv/logs"; })},
    {"later '=' belong to the value", "ENCRYPTION=a=b\n",
     Expect([](Settings& s) { s.encryption = "a=b"; })},
    {"keys are case-sensitive", "level=3\n", Settings{}},
};

TEST(Settings, ReadsTheFileCases) {
  for (const FileCase& c : kFileCases) {
    // A new directory for each case keeps a file written by an earlier case from being read by a
    // later one.
    test::TempDir dir;
    EXPECT_EQ(ReadSettings(dir.WriteFile("vomtel.ini", c.content)), c.expected) << c.what;
  }
}

TEST(Settings, MissingFileGivesTheDefaults) {
  test::TempDir dir;
  // This path is formed but never written, so no file exists there.
  EXPECT_EQ(ReadSettings(dir / "vomtel.ini"), Settings{});
}

// What is in the file's place but is not a regular file is not read, and never blocks the
// reading (a FIFO's open would wait for a writer): the defaults, or the system directory's
// file when it is the current directory's place that is refused, and the reason for the logs.
TEST(Settings, RefusesWhatIsNotARegularFile) {
  struct Case {
    const char* what;
    int (*make)(const char* path);
  };
  const Case cases[] = {
      {"a FIFO", [](const char* path) { return mkfifo(path, 0644); }},
      {"a folder", [](const char* path) { return mkdir(path, 0755); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir current;
    test::TempDir system;
    // The system file's LEVEL=5 lets the load below show that it falls back to this file once the
    // current directory's entry is refused.
    system.WriteFile("vomtel.ini", "LEVEL=5\n");
    const std::string path = current / "vomtel.ini";
    ASSERT_EQ(c.make(path.c_str()), 0);
    // The refusal text carries the full path of the refused entry.
    const std::vector<std::string> refused = {"vomtel.ini not read: " + path +
                                              ": not a regular file"};

    const Settings read = test::CallUnblocked(path, [&] { return ReadSettings(path); });
    // This check ignores refusals, because operator== leaves them out, so the next line checks
    // them separately.
    EXPECT_EQ(read, Settings{});
    EXPECT_EQ(read.refusals, refused);

    const Settings loaded =
        test::CallUnblocked(path, [&] { return LoadSettings(current.Path(), system.Path()); });
    // Level 5 proves that the system file was read, while the refusal of the current directory's
    // entry is still reported.
    EXPECT_EQ(loaded.level, 5);
    EXPECT_EQ(loaded.refusals, refused);
  }
}

TEST(Settings, AFileReadOrMissingLeavesNoRefusal) {
  test::TempDir current;
  test::TempDir system;
  // With no file in either directory, the load leaves the refusal list empty.
  EXPECT_TRUE(LoadSettings(current.Path(), system.Path()).refusals.empty());
  current.WriteFile("vomtel.ini", "LEVEL=4\n");
  EXPECT_TRUE(LoadSettings(current.Path(), system.Path()).refusals.empty());
}

// The file of the current directory wins over the one of the system directory; the system
// file is read only when there is none in the current directory.
TEST(Settings, LoadLooksInTheCurrentThenTheSystemDirectory) {
  struct Case {
    bool local;
    bool system;
    int level;
  };
  // Both files present gives 4, from the current directory. Only the system file gives 5. No file
  // at all gives 2, the default level.
  const Case cases[] = {{true, true, 4}, {false, true, 5}, {false, false, 2}};
  for (const Case& c : cases) {
    test::TempDir current;
    test::TempDir system;
    if (c.local) current.WriteFile("vomtel.ini", "LEVEL=4\n");
    if (c.system) system.WriteFile("vomtel.ini", "LEVEL=5\n");
    EXPECT_EQ(LoadSettings(current.Path(), system.Path()).level, c.level)
        << "local " << c.local << " system " << c.system;
    // With no directory given, the search starts in the process's current directory.
    test::CurrentDirectoryScope scope(current.Path());
    // The empty first argument makes the search use the process's current directory, which the
    // scope above has set to current, so the same level is expected.
    EXPECT_EQ(LoadSettings("", system.Path()).level, c.level)
        << "cwd; local " << c.local << " system " << c.system;
  }
}

}  // namespace
}  // namespace vomtel
