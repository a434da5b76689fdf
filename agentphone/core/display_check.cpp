#include "agentphone/core/display_check.h"

#include <dlfcn.h>

#include <string_view>
#include <system_error>

namespace agentphone {
namespace {

constexpr const char* kWhatToDo =
    "(start it in a desktop session, or with QT_QPA_PLATFORM=offscreen to run without a window)";

std::string NoServer(const std::string& display) {
  return "no display: DISPLAY=" + display +
         " names no X server that accepts a connection " + kWhatToDo;
}

// True when `folder` holds a file libqwayland*.so.
bool HoldsWaylandPlugin(const std::filesystem::path& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("libqwayland") && name.ends_with(".so")) return true;
  }
  return false;
}

}  // namespace

bool CanConnectToXDisplay(const std::string& display) {
  // The X connection library the window system's X11 platform uses itself, loaded only here.
  void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (xcb == nullptr) return true;
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  const auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
  const auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
  const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
  bool connected = true;
  if (connect != nullptr && hasError != nullptr && disconnect != nullptr) {
    void* connection = connect(display.c_str(), nullptr);
    connected = hasError(connection) == 0;
    disconnect(connection);  // a failed connection is freed the same way
  }
  ::dlclose(xcb);
  return connected;
}

bool HasWaylandPlugin(const std::vector<std::filesystem::path>& pluginFolders,
                      const EnvLookup& env) {
  // The platform plugin folder named by itself holds the plugins; the others hold platforms/.
  if (const auto platforms = env("QT_QPA_PLATFORM_PLUGIN_PATH")) {
    if (HoldsWaylandPlugin(*platforms)) return true;
  }
  std::vector<std::filesystem::path> folders;
  if (const auto paths = env("QT_PLUGIN_PATH")) {
    std::string_view rest = *paths;
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      if (colon != 0) folders.emplace_back(rest.substr(0, colon));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  folders.insert(folders.end(), pluginFolders.begin(), pluginFolders.end());
  for (const std::filesystem::path& folder : folders) {
    if (HoldsWaylandPlugin(folder / "platforms")) return true;
  }
  return false;
}

std::string MissingDisplay(const std::optional<std::string>& platformOption,
                           const WaylandPluginProbe& waylandPlugin, const EnvLookup& env,
                           const XDisplayProbe& probe) {
  std::string platforms;
  if (platformOption && !platformOption->empty()) platforms = *platformOption;
  else if (auto v = env("QT_QPA_PLATFORM")) platforms = *v;
  const std::optional<std::string> display = env("DISPLAY");
  if (platforms.empty()) {
    const std::optional<std::string> wayland = env("WAYLAND_DISPLAY");
    if (!wayland) {
      if (display) return probe(*display) ? std::string() : NoServer(*display);
      return std::string("no display: neither DISPLAY nor WAYLAND_DISPLAY is set ") + kWhatToDo;
    }
    if (waylandPlugin()) return {};
    // Without its plugin the default goes on to X11, as if WAYLAND_DISPLAY were not set.
    if (display && probe(*display)) return {};
    return "no display: WAYLAND_DISPLAY=" + *wayland +
           " cannot be used as Qt's Wayland platform plugin (platforms/libqwayland*.so, package "
           "qt6-wayland) is not installed, and " +
           (display ? "DISPLAY=" + *display + " names no X server that accepts a connection"
                    : std::string("DISPLAY is not set")) +
           " " + kWhatToDo;
  }
  // The list fails only when every platform in it is X11 and there is no X display.
  std::string_view rest = platforms;
  while (!rest.empty()) {
    const size_t semicolon = rest.find(';');
    std::string_view name = rest.substr(0, semicolon);
    rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
    name = name.substr(0, name.find(':'));
    if (!name.empty() && name != "xcb") return {};
  }
  if (display) return probe(*display) ? std::string() : NoServer(*display);
  return "no display: the platform " + platforms + " needs an X display and DISPLAY is not set " +
         kWhatToDo;
}

}  // namespace agentphone
