// The controls' creation when the control module is not registered: the reason says where the
// registration was looked for and how to make it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "agentphone/core/cti_controls.h"
#include "tests/support/scoped_env.h"

namespace agentphone {
namespace {

using testing_support::ScopedEnv;

TEST(CtiControlsCreation, AnUnregisteredModuleNamesTheRegistriesAndTheRegisterCommand) {
  const std::string dir = ::testing::TempDir() + "/unregistered_" + std::to_string(getpid());
  ScopedEnv user("VOMTEL_REGISTRY", dir + "/user.reg");
  ScopedEnv machine("VOMTEL_SYSTEM_REGISTRY", dir + "/etc/registry.reg");
  std::string error;
  EXPECT_EQ(CtiControls::Create(nullptr, nullptr, nullptr, &error), nullptr);
  for (const std::string& part :
       {std::string("the main control cannot be created (0x80040154)"), dir + "/user.reg",
        dir + "/etc/registry.reg", std::string("vomcom-register "), std::string("vomtelx.so")}) {
    EXPECT_NE(error.find(part), std::string::npos) << "no \"" << part << "\" in: " << error;
  }
}

}  // namespace
}  // namespace agentphone
