#include "agentphone/core/display_check.h"

#include <dlfcn.h>

#include <string_view>

namespace agentphone {
namespace {

constexpr const char* kWhatToDo =
    "(start it in a desktop session, or with QT_QPA_PLATFORM=offscreen to run without a window)";

std::string NoServer(const std::string& display) {
  return "no display: DISPLAY=" + display +
         " names no X server that accepts a connection " + kWhatToDo;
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

std::string MissingDisplay(const std::optional<std::string>& platformOption, const EnvLookup& env,
                           const XDisplayProbe& probe) {
  std::string platforms;
  if (platformOption && !platformOption->empty()) platforms = *platformOption;
  else if (auto v = env("QT_QPA_PLATFORM")) platforms = *v;
  const std::optional<std::string> display = env("DISPLAY");
  if (platforms.empty()) {
    if (env("WAYLAND_DISPLAY")) return {};
    if (display) return probe(*display) ? std::string() : NoServer(*display);
    return std::string("no display: neither DISPLAY nor WAYLAND_DISPLAY is set ") + kWhatToDo;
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
