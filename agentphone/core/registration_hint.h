// What to tell the user when the control module is not registered: the registry files the
// runtime looked in and the command that registers the module.
#pragma once

#include <string>

namespace agentphone {

// "not registered in A or B; register it with: TOOL MODULE (run as root: for every user)".
// The tool and the module are named with their paths when they are installed beside the
// runtime this program uses.
std::string RegistrationHint();

}  // namespace agentphone
