// The agent program: the desk put together on the application's thread, then the event loop
// until the window is closed or the desktop session ends.
#include <QApplication>
#include <QLibraryInfo>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "agentphone/app/desk_program.h"
#include "agentphone/app/session_end.h"
#include "agentphone/core/desk_folder.h"
#include "agentphone/core/display_check.h"
#include "agentphone/core/setting_checks.h"
#include "agentphone/core/start_options.h"
#include "agentphone/db/connection_thread.h"
#include "agentphone/ui/message_boxes.h"
#include "agentphone/ui/program_font.h"
#include "agentphone/ui/qt_korean.h"
#include "agentphone/ui/soft_phone_window.h"

namespace {

// Whether the window system's Wayland platform plugin is installed, looked for without starting
// it: in its own plugin folder and in the program's folder, where it also loads plugins from.
bool WaylandPluginInstalled() {
  std::vector<std::filesystem::path> folders = {
      QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString()};
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) folders.push_back(program.parent_path());
  return agentphone::HasWaylandPlugin(folders);
}

// The command line, the numbers of SOFTPHONE.ini and the display, before the window system
// starts (it ends the process on a display it cannot open): the exit status when the program
// ends here. The X display's connection of the check is left in `xDisplay`.
std::optional<int> CheckBeforeWindows(const std::vector<std::string>& args,
                                      agentphone::XDisplayConnection& xDisplay) {
  agentphone::StartOptions options;
  std::string error;
  if (agentphone::ParseStartOptions(args, &options, &error)) {
    error = agentphone::CheckOptionValues(options);
  }
  if (!error.empty()) {
    std::fprintf(stderr, "agentphone: %s (agentphone --help lists the options)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(agentphone::StartOptionsHelp().c_str(), stdout);
    return 0;
  }
  // The desk's start checks the file again once the folder is made; this only reads it.
  if (const auto folder = agentphone::ResolveDeskFolder(options.home); !folder.empty()) {
    if (error = agentphone::CheckSettingsFile(folder, options); !error.empty()) {
      std::fprintf(stderr, "agentphone: %s\n", error.c_str());
      return 2;
    }
  }
  const agentphone::DisplayProbes probes{
      WaylandPluginInstalled, agentphone::AcceptsConnection,
      [&xDisplay](const std::string& display) { return xDisplay.Open(display); }};
  if (const std::string missing = agentphone::MissingDisplay(options.platform, probes);
      !missing.empty()) {
    std::fprintf(stderr, "agentphone: %s\n", missing.c_str());
    return 2;
  }
  return std::nullopt;
}

// The program's exit status; everything made here is gone when it returns. The display check's
// connection goes once the window system has its own.
int RunDesk(int argc, char** argv, agentphone::XDisplayConnection& checked) {
  QApplication app(argc, argv);
  checked.Close();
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
  agentphone::XDisplayConnection checked;
  if (const std::optional<int> rc = CheckBeforeWindows({argv + 1, argv + argc}, checked)) {
    return *rc;
  }
  const int status = RunDesk(argc, argv, checked);
  // A database connection held by a server that does not answer was left running: the process
  // ends now, without the libraries' static destructors that its driver may still use.
  if (agentphone::db::ConnectionThread::AnyLeft()) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
