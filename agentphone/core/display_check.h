// Whether the window system can have a display, asked before it starts: its X11 platform (the
// default) ends the process when it cannot open one. The platform is the -platform option's,
// else $QT_QPA_PLATFORM's (a list of names tried in turn, each maybe with ":ARGS"), else the
// default one, which needs $DISPLAY or $WAYLAND_DISPLAY; $WAYLAND_DISPLAY counts only where its
// Wayland platform plugin is installed (it is packaged apart from the rest) and its compositor's
// socket accepts a connection, as otherwise the default falls back on X11. Platforms that need
// no display (offscreen, minimal, vnc, ...) and Wayland named by itself (which finds its own
// socket) pass. Where only X11 can be used, the X server that $DISPLAY names must accept a
// connection.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "agentphone/core/desk_folder.h"

namespace agentphone {

// A connection to an X display, held open until Close or the end of the object. An X server
// started the default way resets when its last client leaves and drops a connection that comes
// in meanwhile: the check's connection is held until the window system has made its own, so
// that the check never leaves the server without a client.
class XDisplayConnection {
 public:
  XDisplayConnection() = default;
  ~XDisplayConnection() { Close(); }
  XDisplayConnection(const XDisplayConnection&) = delete;
  XDisplayConnection& operator=(const XDisplayConnection&) = delete;

  // True when a connection to `display` is made, and then held; also true when it cannot be
  // tried here (no X connection library: the window system then says what is wrong itself).
  // A connection held before is closed first.
  bool Open(const std::string& display);
  void Close();

  // Connections tried before the display counts as one that accepts none.
  static constexpr int kAttempts = 3;

 private:
  using Disconnect = void (*)(void*);
  void* library_ = nullptr;  // the X connection library, loaded only while a connection is held
  void* connection_ = nullptr;
  Disconnect disconnect_ = nullptr;
};

// True when a connection to the X display named `display` can be made (or when that cannot be
// tried here: the window system then says what is wrong itself).
using XDisplayProbe = std::function<bool(const std::string& display)>;

// True when the Unix socket at `path` accepts a connection (closed again at once).
using WaylandSocketProbe = std::function<bool(const std::string& path)>;
bool AcceptsConnection(const std::string& path);

// The socket of the Wayland compositor that `name` ($WAYLAND_DISPLAY) names, as the Wayland
// client library finds it: a path from the root as it is, else in $XDG_RUNTIME_DIR. Empty when
// $XDG_RUNTIME_DIR is needed and not set.
std::string WaylandSocketPath(const std::string& name, const EnvLookup& env = ProcessEnv);

// True when the window system's Wayland platform plugin (a file libqwayland*.so) is installed.
using WaylandPluginProbe = std::function<bool()>;
// Looks where the window system loads platform plugins from: the folder named by
// $QT_QPA_PLATFORM_PLUGIN_PATH, and platforms/ in each folder of $QT_PLUGIN_PATH (separated by
// ':') and of `pluginFolders` (the caller's: the window system's own plugin folder and the
// program's folder). Folders that are missing or cannot be read hold none.
bool HasWaylandPlugin(const std::vector<std::filesystem::path>& pluginFolders,
                      const EnvLookup& env = ProcessEnv);

// How the display check looks at what is there.
struct DisplayProbes {
  WaylandPluginProbe waylandPlugin;  // asked only when $WAYLAND_DISPLAY would decide
  WaylandSocketProbe compositor;     // asked only where the Wayland plugin is installed
  XDisplayProbe xServer;             // asked only where X11 decides
};

// Empty when a display may be there; else one line that says what is missing and what to do.
std::string MissingDisplay(const std::optional<std::string>& platformOption,
                           const DisplayProbes& probes, const EnvLookup& env = ProcessEnv);

}  // namespace agentphone
