// A whole number of a desk setting, read with its bounds: text that is not a number, or a
// number outside [low, high], gives the fallback.
#pragma once

#include <string_view>

#include "agentphone/core/setting_checks.h"

namespace agentphone::app {

inline int SettingNumber(std::string_view text, int low, int high, int fallback) {
  return static_cast<int>(WholeNumberIn(text, low, high).value_or(fallback));
}

}  // namespace agentphone::app
