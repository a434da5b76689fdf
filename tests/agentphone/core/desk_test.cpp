/*
 * Tests for the start-up path of the agent desk: choosing the desk folder, writing and reading its
 * SOFTPHONE.ini, parsing the command line, printing help, checking for a usable display and taking
 * the instance lock. ResolveDeskFolder picks the folder, PrepareDeskFolder fills it with defaults,
 * DeskSettings reads the file and takes the pairs that ParseStartOptions returns through Override,
 * and StartDesk runs all of these, reporting through a dialogs object and an error string.
 * Environment variables and system probes are passed in as lambdas over a local map, so no test
 * depends on the real environment, display or plugins.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "agentphone/core/desk_folder.h"
#include "agentphone/core/desk_settings.h"
#include "agentphone/core/desk_start.h"
#include "agentphone/core/display_check.h"
#include "agentphone/core/instance_lock.h"
#include "agentphone/core/start_options.h"
#include "agentphone/core/text_routines.h"
#include "core_fixture.h"
#include "support/temp_dir.h"

namespace agentphone {
namespace {

// Each variable added below outranks the ones before it, and an explicit option outranks them all.
TEST(DeskFolder, ChosenByOptionThenEnvironment) {
  std::map<std::string, std::string> env;
  auto lookup = [&env](const char* name) -> std::optional<std::string> {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
  // With none of the variables set the result is an empty string, not a failure.
  EXPECT_EQ(ResolveDeskFolder(std::nullopt, lookup), "");
  env["HOME"] = "/home/a";
  EXPECT_EQ(ResolveDeskFolder(std::nullopt, lookup), "/home/a/.config/agentphone");
  env["XDG_CONFIG_HOME"] = "/cfg";
  EXPECT_EQ(ResolveDeskFolder(std::nullopt, lookup), "/cfg/agentphone");
  env["AGENTPHONE_HOME"] = "/desk";
  EXPECT_EQ(ResolveDeskFolder(std::nullopt, lookup), "/desk");
  EXPECT_EQ(ResolveDeskFolder(std::string("/opt/desk"), lookup), "/opt/desk");
}

// The folder is two levels below an empty temp dir, so PrepareDeskFolder has to create missing
// parents.
TEST(DeskFolder, FirstStartWritesDefaultsThatReadBack) {
  vomtel::test::TempDir dir;
  const std::string desk = dir / "new/desk";
  ASSERT_TRUE(PrepareDeskFolder(desk));
  EXPECT_EQ(GetIniValue(desk, "SOFTPHONE.ini", "SOFTPHONE", "LOGIN"), "0");
  EXPECT_EQ(GetIniValue(desk, "SOFTPHONE.ini", "AGENTPHONE", "SERVER"), "127.0.0.1");
  DeskSettings settings(desk);
  EXPECT_EQ(settings.Get(kServerPortKey), "9709");
  // An existing file is left alone.
  ASSERT_TRUE(WriteIniValue(desk, "SOFTPHONE.ini", "AGENTPHONE", "SERVER_PORT", "7000"));
  // A second prepare on a folder that already has the file keeps its SERVER_PORT of 7000 instead
  // of writing 9709 again.
  ASSERT_TRUE(PrepareDeskFolder(desk));
  EXPECT_EQ(DeskSettings(desk).Get(kServerPortKey), "7000");
  // WriteFile returns the path of a regular file, so nothing can be created below it and the
  // prepare reports false.
  EXPECT_FALSE(PrepareDeskFolder(vomtel::test::TempDir().WriteFile("f", "x") + "/sub"));
}

// Checks that the setting table, the defaults file, the default settings and the option parser
// agree, one table row at a time.
TEST(DeskSettings, EveryKeyIsInTheFirstFileAndOnTheCommandLine) {
  vomtel::test::TempDir dir;
  ASSERT_TRUE(PrepareDeskFolder(dir.Path()));
  const std::string text = vomtel::test::ReadFile(dir / "SOFTPHONE.ini");
  const DeskSettings fromFile(dir.Path());
  const DeskSettings defaults;
  for (const DeskSetting& s : DeskSettingTable()) {
    SCOPED_TRACE(std::string(s.key));
    const std::string key(s.key);
    // Written with its default and its option named in the comment above it.
    EXPECT_NE(text.find("(--" + std::string(s.option) + ")\r\n" + key + "=" +
                        std::string(s.defaultValue) + "\r\n"),
              std::string::npos);
    EXPECT_EQ(GetIniValue(dir.Path(), "SOFTPHONE.ini", "AGENTPHONE", key), s.defaultValue);
    // A folder written with the defaults and no folder at all give the same value for every key.
    EXPECT_EQ(fromFile.Get(key), defaults.Get(key));
    StartOptions options;
    std::string error;
    // The value "v" is accepted even for numeric keys: parsing only pairs the option with its key,
    // and numbers are checked later by StartDesk.
    ASSERT_TRUE(ParseStartOptions({"--" + std::string(s.option), "v"}, &options, &error)) << error;
    ASSERT_EQ(options.settings.size(), 1u);
    EXPECT_EQ(options.settings[0].first, key);
  }
  // The keys that the other modules of the program read.
  for (std::string_view key : {kCallbackDbKey, kStatsDbKey, kLoginTimeoutKey, kQueryTimeoutKey,
                               kDbCheckKey, kDialBindKey, kBrowserKey, kPageBrowserKey, kHttpTimeoutKey}) {
    // Each of these keys must be a row of the table, so that it gets an option, a default and a
    // line in the file.
    EXPECT_TRUE(std::any_of(DeskSettingTable().begin(), DeskSettingTable().end(),
                            [key](const DeskSetting& s) { return s.key == key; }))
        << key;
  }
  EXPECT_EQ(defaults.Get(kBrowserKey), "");  // a browser is looked for on the PATH
  EXPECT_EQ(defaults.Get(kHttpTimeoutKey), "5000");
}

TEST(DeskSettings, CommandLineWinsOverTheFile) {
  vomtel::test::TempDir dir;
  // Written with bare LF line endings, unlike the CRLF that PrepareDeskFolder writes, and read all
  // the same.
  dir.WriteFile("SOFTPHONE.ini", "[AGENTPHONE]\nSERVER=10.1.1.1\nSERVER_PORT=\n");
  DeskSettings settings(dir.Path());
  EXPECT_EQ(settings.Get(kServerKey), "10.1.1.1");
  EXPECT_EQ(settings.Get(kServerPortKey), "9709");  // empty in the file: the default
  StartOptions options;
  std::string error;
  // --home goes into options.home rather than into settings, and both the "--server=value" and the
  // "--dial-bind value" forms yield a setting.
  ASSERT_TRUE(ParseStartOptions({"--home", "/d", "--server=10.2.2.2", "--dial-bind", "0.0.0.0"},
                                &options, &error));
  EXPECT_EQ(options.home, std::optional<std::string>("/d"));
  // Overrides applied after the file is read replace the file's values.
  for (const auto& [key, value] : options.settings) settings.Override(key, value);
  EXPECT_EQ(settings.Get(kServerKey), "10.2.2.2");
  EXPECT_EQ(settings.Get(kDialBindKey), "0.0.0.0");
  // A key outside the table reads as empty.
  EXPECT_EQ(settings.Get("NOT_A_KEY"), "");

  // The error names only the option, not the value that followed it.
  EXPECT_FALSE(ParseStartOptions({"--colour", "red"}, &options, &error));
  EXPECT_EQ(error, "unknown option: --colour");
  // A value-taking option at the end of the arguments has no value; a bare word is no option at
  // all; both are rejected.
  EXPECT_FALSE(ParseStartOptions({"--server"}, &options, &error));
  EXPECT_FALSE(ParseStartOptions({"stray"}, &options, &error));
}

// Window-system options such as -platform, --style and -reverse are accepted alongside the desk's
// own; an "=value" on an unknown or value-less option is cut off in the message, so "--help=1"
// reports "--help".
TEST(StartOptions, HelpTheWindowSystemsOptionsAndFaultsThatNameTheOption) {
  const struct {
    std::vector<std::string> args;
    const char* error;  // nullptr: parsed
  } kCases[] = {
      {{"--help"}, nullptr},
      {{"--home", "/d", "-platform", "offscreen", "--style", "fusion", "-reverse"}, nullptr},
      {{"--bogus"}, "unknown option: --bogus"},
      {{"--bogus", "1"}, "unknown option: --bogus"},
      {{"--bogus=1"}, "unknown option: --bogus"},
      {{"-x"}, "unknown option: -x"},
      {{"--help=1"}, "unknown option: --help"},
      {{"--server"}, "option --server needs a value"},
      {{"-platform"}, "option -platform needs a value"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args[0]);
    StartOptions options;
    std::string error;
    EXPECT_EQ(ParseStartOptions(c.args, &options, &error), c.error == nullptr);
    if (c.error) {
      EXPECT_EQ(error, c.error);
    }
  }
  StartOptions options;
  std::string error;
  ASSERT_TRUE(ParseStartOptions({"--help"}, &options, &error));
  EXPECT_TRUE(options.help);
  // The same options object is parsed into again, and help reads false afterwards, so each parse
  // starts from empty options rather than adding to the last one.
  ASSERT_TRUE(ParseStartOptions({"-platform", "offscreen", "--home", "/d"}, &options, &error));
  EXPECT_EQ(options.platform, std::optional<std::string>("offscreen"));
  EXPECT_EQ(options.home, std::optional<std::string>("/d"));
  EXPECT_FALSE(options.help);
}

TEST(StartOptions, TheHelpNamesEveryOptionWithItsKeyRangeAndDefault) {
  const std::string help = StartOptionsHelp();
  // Its lines, and the entries read as one text (the texts wrap onto indented lines).
  size_t longest = 0;
  // Each line, the last included, is taken to end in '\n'; end - at is that line's length without
  // the newline.
  for (size_t at = 0; at < help.size();) {
    const size_t end = help.find('\n', at);
    longest = std::max(longest, end - at);
    at = end + 1;
  }
  EXPECT_LE(longest, 100u) << help;
  std::string flat;
  for (size_t i = 0; i < help.size(); ++i) {
    char c = help[i];
    // A continuation line is a newline followed by 30 spaces; it is joined as one space, and the
    // check below folds runs of spaces, so "--home DIR      the desk folder" reads "--home DIR the
    // desk folder".
    if (help.compare(i, 31, "\n" + std::string(30, ' ')) == 0) {  // a wrapped text goes on
      c = ' ';
      i += 30;
    }
    if (c == ' ' && !flat.empty() && flat.back() == ' ') continue;
    flat += c;
  }
  // Entries start on a new line with their indentation folded to a single space.
  EXPECT_NE(flat.find("\n --home DIR the desk folder"), std::string::npos) << flat;
  EXPECT_NE(flat.find("\n --help print this help"), std::string::npos) << flat;
  for (const DeskSetting& s : DeskSettingTable()) {
    SCOPED_TRACE(std::string(s.key));
    std::string entry = "\n --" + std::string(s.option) + " " + std::string(s.valueName) + " " +
                        std::string(s.key) + ": " + std::string(s.description);
    // Only numeric settings show their range, as "; low-high", and only a non-empty default is
    // shown.
    if (s.IsNumber()) entry += "; " + std::to_string(s.low) + "-" + std::to_string(s.high);
    if (!s.defaultValue.empty()) entry += " (default " + std::string(s.defaultValue) + ")";
    EXPECT_NE(flat.find(entry + "\n"), std::string::npos) << entry << "\n" << flat;
  }
}

// MissingDisplay returns an empty string when a display can be used and otherwise one line saying
// what is missing; only X11 ends up checked, as an explicit wayland, offscreen or vnc platform
// never counts as missing.
TEST(StartOptions, AnX11PlatformWithoutADisplayIsMissingOne) {
  constexpr bool kNoPlugin = false;
  // wayland-0 in the runtime folder has a compositor, wayland-9 none.
  const std::pair<std::string, std::string> kRun{"XDG_RUNTIME_DIR", "/run/user/7"};
  // A bare WAYLAND_DISPLAY name is joined to XDG_RUNTIME_DIR to find its socket; an absolute one
  // is used as is.
  const std::pair<std::string, std::string> kLive{"WAYLAND_DISPLAY", "wayland-0"};
  const std::pair<std::string, std::string> kDead{"WAYLAND_DISPLAY", "wayland-9"};
  const struct {
    std::map<std::string, std::string> env;
    std::optional<std::string> platformOption;
    bool missing;
    bool waylandPlugin = true;  // the window system's Wayland platform plugin is installed
    const char* said = "";      // in the line that says what is missing
  } kCases[] = {
      {{}, std::nullopt, true},
      {{{"DISPLAY", ":0"}}, std::nullopt, false},
      {{kLive, kRun}, std::nullopt, false},
      {{{"WAYLAND_DISPLAY", "/run/user/7/wayland-0"}}, std::nullopt, false},
      // Without its plugin Wayland is not tried: the default falls back on X11.
      {{kLive, kRun}, std::nullopt, true, kNoPlugin, "WAYLAND_DISPLAY=wayland-0 cannot be used"},
      {{{"DISPLAY", ":0"}, kLive, kRun}, std::nullopt, false, kNoPlugin},
      // Nor where no compositor answers at its socket.
      {{kDead, kRun}, std::nullopt, true, true,
       "WAYLAND_DISPLAY=wayland-9 names no Wayland compositor that accepts a connection at "
       "/run/user/7/wayland-9, and DISPLAY is not set"},
      {{kLive}, std::nullopt, true, true, "XDG_RUNTIME_DIR, where its socket is, is not set"},
      {{{"WAYLAND_DISPLAY", "/tmp/wayland-9"}}, std::nullopt, true, true, "at /tmp/wayland-9,"},
      {{{"DISPLAY", ":0"}, kDead, kRun}, std::nullopt, false},
      {{{"DISPLAY", ":99"}, kDead, kRun}, std::nullopt, true, true,
       "wayland-9, and DISPLAY=:99 names no X server"},
      {{{"QT_QPA_PLATFORM", "wayland"}}, std::nullopt, false, kNoPlugin},
      {{{"QT_QPA_PLATFORM", "xcb"}}, std::nullopt, true},
      {{{"QT_QPA_PLATFORM", "xcb"}, kLive, kRun}, std::nullopt, true},
      {{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":1"}}, std::nullopt, false},
      {{{"QT_QPA_PLATFORM", "offscreen"}}, std::nullopt, false},
      {{{"QT_QPA_PLATFORM", "vnc:size=800x600"}}, std::nullopt, false},
      {{{"QT_QPA_PLATFORM", "xcb;offscreen"}}, std::nullopt, false},
      {{{"QT_QPA_PLATFORM", "wayland"}}, std::nullopt, false},
      {{}, std::string("offscreen"), false},
      {{{"QT_QPA_PLATFORM", "offscreen"}}, std::string("xcb"), true},
      // :99 names no X server.
      {{{"DISPLAY", ":99"}}, std::nullopt, true},
      {{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":99"}}, std::nullopt, true},
      {{{"DISPLAY", ":99"}}, std::string("xcb"), true},
      {{{"DISPLAY", ":99"}, kLive, kRun}, std::nullopt, false},
      {{{"DISPLAY", ":99"}, kLive, kRun}, std::nullopt, true, kNoPlugin},
      {{{"QT_QPA_PLATFORM", "xcb;offscreen"}, {"DISPLAY", ":99"}}, std::nullopt, false},
      {{{"DISPLAY", ":99"}}, std::string("offscreen"), false},
  };
  // Cases that list both variables and an option show that the option outranks QT_QPA_PLATFORM,
  // and that a list such as "xcb;offscreen" needs no display because it can fall back on
  // offscreen.
  for (const auto& c : kCases) {
    std::string shown = c.platformOption.value_or("-");
    for (const auto& [name, value] : c.env) shown += " " + name + "=" + value;
    SCOPED_TRACE(shown);
    auto lookup = [&c](const char* name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    // The probes: the plugin is installed when the case says so, only the socket
    // /run/user/7/wayland-0 accepts a connection, and every X display but ":99" has a server.
    const DisplayProbes probes{
        [&c] { return c.waylandPlugin; },
        [](const std::string& socket) { return socket == "/run/user/7/wayland-0"; },
        [](const std::string& display) { return display != ":99"; }};
    const std::string missing = MissingDisplay(c.platformOption, probes, lookup);
    EXPECT_EQ(!missing.empty(), c.missing) << missing;
    EXPECT_EQ(missing.find('\n'), std::string::npos);
    // Cases without a "said" text leave it empty, which find always locates at 0.
    EXPECT_NE(missing.find(c.said), std::string::npos) << missing;
    // Only ":99" fails the X probe, so every missing case with DISPLAY set has to name it.
    if (c.env.contains("DISPLAY") && c.missing) {
      EXPECT_NE(missing.find("DISPLAY=:99 names no X server"), std::string::npos) << missing;
    }
    if (!c.waylandPlugin && c.missing) {
      EXPECT_NE(missing.find("Wayland platform plugin"), std::string::npos) << missing;
    }
  }
}

// The window system loads platform plugins from $QT_QPA_PLATFORM_PLUGIN_PATH itself and from
// platforms/ in the folders of $QT_PLUGIN_PATH and in its own ones.
TEST(StartOptions, TheWaylandPluginIsLookedForWhereTheWindowSystemLoadsPlatforms) {
  vomtel::test::TempDir dir;
  // The test folders stand for the window system's own plugin folders: a plugin counts only inside
  // their platforms/ subfolder, or directly in QT_QPA_PLATFORM_PLUGIN_PATH.
  for (const char* folder : {"qt/platforms", "wl/platforms", "flat", "debug/platforms"}) {
    std::filesystem::create_directories(dir / folder);
  }
  dir.WriteFile("qt/platforms/libqxcb.so", "");
  dir.WriteFile("wl/platforms/libqwayland-generic.so", "");
  dir.WriteFile("flat/libqwayland-egl.so", "");
  // Only a file named like a Wayland plugin .so counts: libqxcb.so and a .so.debug copy do not.
  dir.WriteFile("debug/platforms/libqwayland-generic.so.debug", "");
  const struct {
    std::vector<std::string> folders;  // in `dir`
    std::map<std::string, std::string> env;
    bool found;
  } kCases[] = {
      {{"qt"}, {}, false},
      {{"qt", "absent", "wl"}, {}, true},
      {{"debug"}, {}, false},
      {{"qt"}, {{"QT_PLUGIN_PATH", "absent:{dir}/wl"}}, true},
      {{"qt"}, {{"QT_PLUGIN_PATH", "{dir}/flat"}}, false},
      {{"qt"}, {{"QT_QPA_PLATFORM_PLUGIN_PATH", "{dir}/flat"}}, true},
      {{"qt"}, {{"QT_QPA_PLATFORM_PLUGIN_PATH", "{dir}/wl"}}, false},
  };
  // An absent folder in the list or in the colon-separated QT_PLUGIN_PATH is skipped, not an
  // error; "flat" holds its plugin without platforms/, so it is found only through
  // QT_QPA_PLATFORM_PLUGIN_PATH, and "wl" given there is not searched for platforms/.
  for (const auto& c : kCases) {
    std::vector<std::filesystem::path> folders;
    std::string shown;
    for (const std::string& f : c.folders) {
      folders.push_back(dir / f);
      shown += f + " ";
    }
    std::map<std::string, std::string> env;
    for (auto [name, value] : c.env) {
      if (const size_t at = value.find("{dir}"); at != std::string::npos) {
        // Five is the length of "{dir}", and only its first occurrence is replaced; each value
        // holds at most one.
        value.replace(at, 5, dir.Path());
      }
      shown += name + "=" + value + " ";
      env[name] = value;
    }
    SCOPED_TRACE(shown);
    auto lookup = [&env](const char* name) -> std::optional<std::string> {
      auto it = env.find(name);
      if (it == env.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(HasWaylandPlugin(folders, lookup), c.found);
  }
}

// The settings that are numbers or ports, on the command line and in SOFTPHONE.ini: a value that
// is not a whole number in range ends the start, naming the option or the file's section and
// key; an empty value is a missing one, and LOGIN and DB are read as numbers where they are used.
TEST(DeskStart, ANumberOrPortThatIsNoneEndsTheStartNamingItsOptionOrKey) {
  // The pairs show the bounds: --db-check-ms 99 fails while 100 starts, and --server-port 0 fails
  // while [SOFTPHONE] PORT=0 starts. An empty "--server-port=" counts as missing, so the file's
  // bad value is checked and named, while "--server-port 7000" replaces the file's value before it
  // is ever checked.
  struct Case {
    std::vector<std::string> args;  // after --home DESK
    const char* ini;
    const char* named;  // in the error; nullptr: the desk starts
  } cases[] = {
      {{"--server-port", "abc"}, "", "option --server-port"},
      {{"--server-port=70000"}, "", "option --server-port"},
      {{"--server-port", "0"}, "", "option --server-port"},
      {{"--http-timeout-ms", "5s"}, "", "option --http-timeout-ms"},
      {{"--db-check-ms", "99"}, "", "option --db-check-ms"},
      {{"--login-timeout", "-1"}, "", "option --login-timeout"},
      {{}, "[AGENTPHONE]\r\nSERVER_PORT=abc\r\n", "SOFTPHONE.ini [AGENTPHONE] SERVER_PORT"},
      {{}, "[AGENTPHONE]\r\nSERVER_PORT=70000\r\n", "SOFTPHONE.ini [AGENTPHONE] SERVER_PORT"},
      {{}, "[AGENTPHONE]\r\nQUERY_TIMEOUT=10s\r\n", "SOFTPHONE.ini [AGENTPHONE] QUERY_TIMEOUT"},
      {{}, "[SOFTPHONE]\r\nPORT=65536\r\n", "SOFTPHONE.ini [SOFTPHONE] PORT"},
      {{}, "[SOFTPHONE]\r\nPORT=80a\r\n", "SOFTPHONE.ini [SOFTPHONE] PORT"},
      {{}, "[CTIINFO]\r\nPORT=abc\r\n", "SOFTPHONE.ini [CTIINFO] PORT"},
      // Values that start.
      {{"--server-port", "7000", "--db-check-ms=100"}, "", nullptr},
      {{"--server-port="}, "[AGENTPHONE]\r\nSERVER_PORT=abc\r\n", "SERVER_PORT"},
      {{"--server-port", "7000"}, "[AGENTPHONE]\r\nSERVER_PORT=abc\r\n", nullptr},
      {{}, "[AGENTPHONE]\r\nSERVER_PORT= 7000 \r\nHTTP_TIMEOUT_MS=\r\n", nullptr},
      {{}, "[SOFTPHONE]\r\nPORT=0\r\nLOGIN=yes\r\nDB=x\r\n[CTIINFO]\r\nPORT=\r\n", nullptr},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown + c.ini);
    vomtel::test::TempDir dir;
    const std::filesystem::path desk = dir / "desk";
    ASSERT_TRUE(PrepareDeskFolder(desk));
    // An empty ini text keeps the defaults file that PrepareDeskFolder wrote; otherwise the file
    // is replaced whole.
    if (*c.ini) dir.WriteFile("desk/SOFTPHONE.ini", c.ini);
    std::vector<std::string> args = {"--home", desk.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    test::FakeDialogs boxes;
    DeskStart out;
    std::string error;
    const StartResult result = StartDesk(args, boxes, &out, &error);
    // Number faults are reported through the error string only, never in a message box.
    EXPECT_TRUE(boxes.messages.empty());
    if (!c.named) {
      EXPECT_EQ(result, StartResult::kStarted) << error;
      continue;
    }
    EXPECT_NE(result, StartResult::kStarted);
    // A start that fails keeps no lock.
    EXPECT_EQ(out.lock, nullptr);
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
}

// While first holds the lock a second acquire on the same folder fails, another folder is
// unaffected, and destroying the holder frees the folder.
TEST(InstanceLock, OneHolderPerDeskFolder) {
  vomtel::test::TempDir dir;
  auto first = InstanceLock::Acquire(dir.Path());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(InstanceLock::Acquire(dir.Path()), nullptr);
  vomtel::test::TempDir other;
  EXPECT_NE(InstanceLock::Acquire(other.Path()), nullptr);
  first.reset();
  EXPECT_NE(InstanceLock::Acquire(dir.Path()), nullptr);
}

TEST(DeskStart, ALockThatCannotBeMadeNamesTheFolderAndOnlyAHeldOneIsAnotherInstance) {
  struct Case {
    const char* what;
    bool needsPermissionBits;  // root writes a read-only folder all the same
    // Makes the lock unobtainable in the prepared folder; what it holds lives as long as the case.
    std::function<std::shared_ptr<void>(const std::filesystem::path&)> prepare;
    StartResult result;
  } cases[] = {
      {"another instance holds the lock", false,
       [](const std::filesystem::path& desk) -> std::shared_ptr<void> {
         return InstanceLock::Acquire(desk);
       },
       StartResult::kAlreadyRunning},
      {"a read-only folder", true,
       [](const std::filesystem::path& desk) -> std::shared_ptr<void> {
         ::chmod(desk.c_str(), 0555);
         // The shared_ptr owns no object, but its deleter still runs when the last copy goes,
         // making the folder writable again when the case ends.
         return std::shared_ptr<void>(nullptr, [desk](void*) { ::chmod(desk.c_str(), 0755); });
       },
       StartResult::kFolderNotWritable},
      {"the lock's name taken by a folder", false,
       [](const std::filesystem::path& desk) -> std::shared_ptr<void> {
         // A folder where the lock file belongs cannot be locked, yet no instance holds it, so it
         // counts as an unwritable folder rather than a running one.
         std::filesystem::create_directory(desk / "agentphone.lock");
         return nullptr;
       },
       StartResult::kFolderNotWritable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The read-only case is skipped under root, which can write the folder anyway.
    if (c.needsPermissionBits && ::geteuid() == 0) continue;
    vomtel::test::TempDir dir;
    const std::filesystem::path desk = dir / "desk";
    ASSERT_TRUE(PrepareDeskFolder(desk));
    const std::shared_ptr<void> held = c.prepare(desk);
    test::FakeDialogs boxes;  // a start shows message boxes only
    DeskStart out;
    std::string error;
    EXPECT_EQ(StartDesk({"--home", desk.string()}, boxes, &out, &error), c.result);
    EXPECT_EQ(out.lock, nullptr);
    // Unlike number faults, each lock fault shows exactly one message box.
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].title, kProgramTitle);
    EXPECT_EQ(boxes.messages[0].icon, MessageIcon::kExclamation);
    if (c.result == StartResult::kAlreadyRunning) {
      EXPECT_EQ(boxes.messages[0].text, kAlreadyRunningText);
    } else {
      // rfind with position 0 only matches at the start, so the text has to begin with
      // kFolderNotWritableText and then name the folder.
      EXPECT_EQ(boxes.messages[0].text.rfind(kFolderNotWritableText, 0), 0u) << boxes.messages[0].text;
      EXPECT_NE(boxes.messages[0].text.find(desk.string()), std::string::npos) << boxes.messages[0].text;
      EXPECT_NE(error.find(desk.string()), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace agentphone
