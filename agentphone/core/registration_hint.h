// What to tell the user when the control module is not registered: the registry files the
// runtime looked in and the command that registers the module; or that the registry cannot be
// read, and why.
#pragma once

#include <string>

namespace agentphone {

// "not registered in A or B; register it with: TOOL MODULE (run as root: for every user)".
// The tool and the module are named with their paths when they are installed beside the
// runtime this program uses.
std::string RegistrationHint();

// "the registry FILE cannot be read: REASON" when the user's registry file (the first a
// look-up reads, the one whose failure fails it) is there but cannot be read or is not a
// regular file; empty otherwise. Registering again cannot help then.
std::string UnreadableRegistry();

}  // namespace agentphone
