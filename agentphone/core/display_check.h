// Whether the window system can have a display, asked before it starts: its X11 platform (the
// default) ends the process when it cannot open one. The platform is the -platform option's,
// else $QT_QPA_PLATFORM's (a list of names tried in turn, each maybe with ":ARGS"), else the
// default one, which needs $DISPLAY or $WAYLAND_DISPLAY; $WAYLAND_DISPLAY counts only where its
// Wayland platform plugin is installed (it is packaged apart from the rest), as without it the
// default falls back on X11. Platforms that need no display (offscreen, minimal, vnc, ...) and
// Wayland named by itself (which finds its own socket) pass. Where only X11 can be used, the X
// server that $DISPLAY names must accept a connection.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "agentphone/core/desk_folder.h"

namespace agentphone {

// True when a connection to the X display named `display` can be made (or when that cannot be
// tried here: the window system then says what is wrong itself).
using XDisplayProbe = std::function<bool(const std::string& display)>;
bool CanConnectToXDisplay(const std::string& display);

// True when the window system's Wayland platform plugin (a file libqwayland*.so) is installed.
using WaylandPluginProbe = std::function<bool()>;
// Looks where the window system loads platform plugins from: the folder named by
// $QT_QPA_PLATFORM_PLUGIN_PATH, and platforms/ in each folder of $QT_PLUGIN_PATH (separated by
// ':') and of `pluginFolders` (the caller's: the window system's own plugin folder and the
// program's folder). Folders that are missing or cannot be read hold none.
bool HasWaylandPlugin(const std::vector<std::filesystem::path>& pluginFolders,
                      const EnvLookup& env = ProcessEnv);

// Empty when a display may be there; else one line that says what is missing and what to do.
// `waylandPlugin` is asked only when $WAYLAND_DISPLAY would decide.
std::string MissingDisplay(const std::optional<std::string>& platformOption,
                           const WaylandPluginProbe& waylandPlugin,
                           const EnvLookup& env = ProcessEnv,
                           const XDisplayProbe& probe = CanConnectToXDisplay);

}  // namespace agentphone
