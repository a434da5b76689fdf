// The controls' creation when the control module is not registered: the reason says where the
// registration was looked for and how to make it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "agentphone/core/cti_controls.h"

namespace agentphone {
namespace {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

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
