// A second start on a desk folder whose program runs: it says so on standard error and ends
// with status 1, also where there is no screen to show its message box on (nobody could close
// it there); the running program goes on.
#include <fstream>
#include <sstream>

#include "tests/e2e/desk_fixture.h"

namespace desk::test {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(DeskTest, SecondStartOffscreenSaysSoAndEnds) {
  ASSERT_NO_FATAL_FAILURE(StartDesk());
  // The log is written once the first program holds the folder's lock.
  ASSERT_TRUE(desk_->Log().WaitForText("SoftPhone Login Start", kWait)) << Report();

  ChildOptions o;
  o.program = Programs().agentphone;
  o.args = {"--home", desk_->Folder().string()};
  o.env = {{"QT_QPA_PLATFORM", "offscreen"},
           {"HOME", (desk_->Root() / "home").string()},
           {"XDG_RUNTIME_DIR", (desk_->Root() / "home").string()}};
  o.unsetEnv = {"AGENTPHONE_HOME", "DISPLAY", "WAYLAND_DISPLAY"};
  o.outputFile = (desk_->Root() / "second.out").string();
  o.errorFile = (desk_->Root() / "second.err").string();
  ChildProcess second(o);
  ASSERT_TRUE(second.Started()) << second.Error();
  const std::optional<int> status = second.WaitExit(kWait);
  ASSERT_TRUE(status) << "the second start still runs after " << kWait.count() << " ms";
  EXPECT_EQ(ChildProcess::Describe(*status), "exit 1");
  EXPECT_NE(ReadAll(o.errorFile).find("이미 실행중입니다."), std::string::npos)
      << ReadAll(o.errorFile);
  EXPECT_TRUE(desk_->Running()) << Report();
}

}  // namespace
}  // namespace desk::test
