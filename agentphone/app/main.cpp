// The agent program: the desk put together on the application's thread, then the event loop
// until the window is closed or the desktop session ends.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agentphone/app/desk_program.h"
#include "agentphone/app/session_end.h"
#include "agentphone/db/connection_thread.h"
#include "agentphone/ui/message_boxes.h"
#include "agentphone/ui/program_font.h"
#include "agentphone/ui/qt_korean.h"
#include "agentphone/ui/soft_phone_window.h"

namespace {

// The program's exit status; everything made here is gone when it returns.
int RunDesk(int argc, char** argv) {
  QApplication app(argc, argv);
  agentphone::ui::UseProgramFont();
  // Without the translation the standard buttons keep their English texts.
  const std::unique_ptr<QTranslator> korean = agentphone::ui::UseQtKoreanTexts();
  agentphone::ui::QtMessageBoxes boxes;
  const std::vector<std::string> args(argv + 1, argv + argc);
  agentphone::app::DeskProgram desk(boxes);
  // The desktop session's end is caught from the start on, so that it cannot cut the login.
  agentphone::app::SessionEnd session(
      [&desk] { return desk.Window() && desk.Window()->isVisible(); },
      [&desk](std::string_view cause) { desk.EndSession(cause); });
  if (const std::optional<int> rc = desk.Start(args)) return *rc;
  return session.Run();
}

}  // namespace

int main(int argc, char** argv) {
  const int status = RunDesk(argc, argv);
  // A database connection held by a server that does not answer was left running: the process
  // ends now, without the libraries' static destructors that its driver may still use.
  if (agentphone::db::ConnectionThread::AnyLeft()) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
