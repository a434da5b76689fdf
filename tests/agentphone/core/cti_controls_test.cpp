// The controls' creation when the control module is not registered: the reason says where the
// registration was looked for and how to make it; when the registry cannot be read, which file
// and why.
#include <gtest/gtest.h>
#include <sys/stat.h>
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

TEST(CtiControlsCreation, AnUnreadableRegistryIsNamedWithTheReason) {
  const std::string dir = ::testing::TempDir() + "/unreadable_" + std::to_string(getpid());
  const std::string user = dir + "/user.reg";  // a folder in the file's place
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(user.c_str(), 0755), 0);
  ScopedEnv registry("VOMTEL_REGISTRY", user);
  ScopedEnv machine("VOMTEL_SYSTEM_REGISTRY", "");
  std::string error;
  EXPECT_EQ(CtiControls::Create(nullptr, nullptr, nullptr, &error), nullptr);
  EXPECT_NE(error.find("the registry " + user + " cannot be read: not a regular file"),
            std::string::npos)
      << error;
  EXPECT_EQ(error.find("vomcom-register"), std::string::npos) << error;
  rmdir(user.c_str());
  rmdir(dir.c_str());
}

}  // namespace
}  // namespace agentphone
