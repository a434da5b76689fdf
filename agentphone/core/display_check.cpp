#include "agentphone/core/display_check.h"

#include <string_view>

namespace agentphone {

std::string MissingDisplay(const std::optional<std::string>& platformOption, const EnvLookup& env) {
  std::string platforms;
  if (platformOption && !platformOption->empty()) platforms = *platformOption;
  else if (auto v = env("QT_QPA_PLATFORM")) platforms = *v;
  const bool x11 = env("DISPLAY").has_value();
  if (platforms.empty()) {
    if (x11 || env("WAYLAND_DISPLAY")) return {};
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set (start it in a desktop "
           "session, or with QT_QPA_PLATFORM=offscreen to run without a window)";
  }
  // The list fails only when every platform in it is X11 and there is no X display.
  std::string_view rest = platforms;
  while (!rest.empty()) {
    const size_t semicolon = rest.find(';');
    std::string_view name = rest.substr(0, semicolon);
    rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
    name = name.substr(0, name.find(':'));
    if (!name.empty() && (name != "xcb" || x11)) return {};
  }
  return "no display: the platform " + platforms +
         " needs an X display and DISPLAY is not set (start it in a desktop session, or with "
         "QT_QPA_PLATFORM=offscreen to run without a window)";
}

}  // namespace agentphone
