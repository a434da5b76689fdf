// Whether the window system can have a display, asked before it starts: its X11 platform (the
// default) ends the process when it cannot open one. The platform is the -platform option's,
// else $QT_QPA_PLATFORM's (a list of names tried in turn, each maybe with ":ARGS"), else the
// default one, which needs $DISPLAY or $WAYLAND_DISPLAY. Platforms that need no display
// (offscreen, minimal, vnc, ...) and Wayland named by itself (which finds its own socket) pass.
// Where only X11 can be used, the X server that $DISPLAY names must accept a connection.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "agentphone/core/desk_folder.h"

namespace agentphone {

// True when a connection to the X display named `display` can be made (or when that cannot be
// tried here: the window system then says what is wrong itself).
using XDisplayProbe = std::function<bool(const std::string& display)>;
bool CanConnectToXDisplay(const std::string& display);

// Empty when a display may be there; else one line that says what is missing and what to do.
std::string MissingDisplay(const std::optional<std::string>& platformOption,
                           const EnvLookup& env = ProcessEnv,
                           const XDisplayProbe& probe = CanConnectToXDisplay);

}  // namespace agentphone
