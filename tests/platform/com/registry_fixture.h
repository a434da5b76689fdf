// The registry tests' helpers, and a scratch registry file for each test: $VOMTEL_REGISTRY
// names it, in a folder that the first write makes and the test's end removes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vomcom/automation.h"

namespace vomcom_test {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The names of the keys directly below key, as a walk by index gives them.
inline std::vector<std::string> Below(const char* key) {
  std::vector<std::string> names;
  char buf[64];
  for (UINT i = 0; VcRegEnumKey(key, i, buf, sizeof buf) == S_OK; ++i) names.emplace_back(buf);
  return names;
}

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "/vomcom_reg_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    path_ = dir_ + "/sub/registry.reg";  // the folder is made on the first write
    setenv("VOMTEL_REGISTRY", path_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("VOMTEL_REGISTRY");
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string Get(const char* key, const char* name = nullptr) {
    char buf[256];
    return VcRegGetValue(key, name, buf, sizeof buf) == S_OK ? buf : "<missing>";
  }
  std::string dir_, path_;
};

}  // namespace vomcom_test
