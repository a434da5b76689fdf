#include "agentphone/core/display_check.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

bool XDisplayConnection::Open(const std::string& display) {
  Close();
  // The X connection library the window system's X11 platform uses itself, loaded only here.
  void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (xcb == nullptr) return true;
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  const auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
  const auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
  const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
  if (connect == nullptr || hasError == nullptr || disconnect == nullptr) {
    ::dlclose(xcb);
    return true;
  }
  // A connection that comes in while the server resets (its last client has just left) is
  // dropped with the server's other clients; the next one waits for the reset to end.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    void* connection = connect(display.c_str(), nullptr);
    if (hasError(connection) == 0) {
      library_ = xcb;
      connection_ = connection;
      disconnect_ = disconnect;
      return true;
    }
    disconnect(connection);  // a failed connection is freed the same way
  }
  ::dlclose(xcb);
  return false;
}

void XDisplayConnection::Close() {
  if (library_ == nullptr) return;
  disconnect_(connection_);
  ::dlclose(library_);
  library_ = nullptr;
  connection_ = nullptr;
  disconnect_ = nullptr;
}

bool AcceptsConnection(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
  path.copy(address.sun_path, path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool accepted =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return accepted;
}

std::string WaylandSocketPath(const std::string& name, const EnvLookup& env) {
  if (name.starts_with('/')) return name;
  const std::optional<std::string> runtime = env("XDG_RUNTIME_DIR");
  if (!runtime || runtime->empty()) return {};
  return *runtime + "/" + name;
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
                           const DisplayProbes& probes, const EnvLookup& env) {
  std::string platforms;
  if (platformOption && !platformOption->empty()) platforms = *platformOption;
  else if (auto v = env("QT_QPA_PLATFORM")) platforms = *v;
  const std::optional<std::string> display = env("DISPLAY");
  if (platforms.empty()) {
    const std::optional<std::string> wayland = env("WAYLAND_DISPLAY");
    if (!wayland) {
      if (display) return probes.xServer(*display) ? std::string() : NoServer(*display);
      return std::string("no display: neither DISPLAY nor WAYLAND_DISPLAY is set ") + kWhatToDo;
    }
    // Without its plugin, or without a compositor at its socket, the default goes on to X11, as
    // if WAYLAND_DISPLAY were not set.
    std::string waylandFault;
    if (!probes.waylandPlugin()) {
      waylandFault =
          "cannot be used as Qt's Wayland platform plugin (platforms/libqwayland*.so, package "
          "qt6-wayland) is not installed";
    } else if (const std::string socket = WaylandSocketPath(*wayland, env); socket.empty()) {
      waylandFault =
          "names no Wayland compositor (XDG_RUNTIME_DIR, where its socket is, is not set)";
    } else if (probes.compositor(socket)) {
      return {};
    } else {
      waylandFault = "names no Wayland compositor that accepts a connection at " + socket;
    }
    if (display && probes.xServer(*display)) return {};
    return "no display: WAYLAND_DISPLAY=" + *wayland + " " + waylandFault + ", and " +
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
  if (display) return probes.xServer(*display) ? std::string() : NoServer(*display);
  return "no display: the platform " + platforms + " needs an X display and DISPLAY is not set " +
         kWhatToDo;
}

}  // namespace agentphone
