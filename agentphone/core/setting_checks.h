// The start's checks of the settings that are numbers: the ports and time spans of [AGENTPHONE]
// (on the command line and in SOFTPHONE.ini) and the two ports of the older sections,
// [SOFTPHONE] PORT (the dial-request listener; 0 or missing: a free port) and [CTIINFO] PORT.
// A value that is not a whole number in its range ends the start with a message that names
// the option, or the file with its section and key. An empty value is a missing one. LOGIN
// and DB are not checked: they are compared with 1 where they are read, and any other text
// only means "not on".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "agentphone/core/start_options.h"

namespace agentphone {

// The whole text, blanks around it aside, as a whole number in [low, high]; nothing otherwise.
std::optional<long long> WholeNumberIn(std::string_view text, long long low, long long high);

// The fault of the first command-line value that is wrong ("option --server-port: "abc" is not
// a whole number from 1 to 65535"); empty when there is none.
std::string CheckOptionValues(const StartOptions& options);

// The fault of the first value of the desk folder's SOFTPHONE.ini that is wrong and not
// replaced by the command line ("/desk/SOFTPHONE.ini [AGENTPHONE] SERVER_PORT: "abc" is
// not ..."); empty when there is none.
std::string CheckSettingsFile(const std::filesystem::path& folder, const StartOptions& options);

}  // namespace agentphone
