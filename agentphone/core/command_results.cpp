#include "agentphone/core/command_results.h"

#include <algorithm>
#include <array>

namespace agentphone {
namespace {

// The results that the library gives itself, and the dispatcher's failure.
constexpr std::array<int32_t, 13> kNotTheSwitch = {
    0,     // the dispatcher or the control failed
    2,     // no room in the send buffer
    2018,  // an entry point that does nothing
    3002,  // reply does not match the request
    3007,  // no session for the gate
    3009,  // a required record or result pointer is null
    3010,  // no event waiting
    3013,  // no reply in time
    3014,  // not connected
    3025,  // text too long
    3040,  // more than 2000 devices
    3111,  // received frame too long
    3112,  // internal exception caught
};

}  // namespace

bool SwitchRefused(int32_t result) {
  return result != 1 &&
         std::find(kNotTheSwitch.begin(), kNotTheSwitch.end(), result) == kNotTheSwitch.end();
}

}  // namespace agentphone
