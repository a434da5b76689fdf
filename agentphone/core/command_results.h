// What a command's result says of the switch: its own answer (1, or a word of its own that
// refuses the request) or the library's word in its place when the switch's answer never came.
#pragma once

#include <cstdint>

namespace agentphone {

// True when `result` is the switch's own refusal of a request; false for success, for the
// dispatcher's 0 and for the library's own codes (not sent, no session, no reply in time, not
// connected, ...), after which the switch's state is not known.
bool SwitchRefused(int32_t result);

}  // namespace agentphone
