// The program's command line: --home DIR, one option per desk setting (desk_settings.h), each
// as "--name VALUE" or "--name=VALUE", and --help. The window system's own options (-platform
// NAME, -style NAME, ..., with one dash or two) are left to it; -platform is kept, as it decides
// which display the program needs.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace agentphone {

struct StartOptions {
  std::optional<std::string> home;                          // --home
  std::vector<std::pair<std::string, std::string>> settings;  // desk-setting key, value
  bool help = false;                                        // --help
  std::optional<std::string> platform;                      // -platform
};

// False with an error text for an unknown option or an option without its value.
bool ParseStartOptions(const std::vector<std::string>& args, StartOptions* out, std::string* error);

// What --help prints: every option with the setting it gives and its default.
std::string StartOptionsHelp();

}  // namespace agentphone
