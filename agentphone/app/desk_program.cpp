#include "agentphone/app/desk_program.h"

#include <QString>
#include <cstdio>
#include <functional>

#include "agentphone/app/phone_relay.h"
#include "agentphone/app/setting_number.h"
#include "agentphone/app/start_boxes.h"
#include "agentphone/core/cti_controls.h"
#include "agentphone/core/dial_server/dial_request_handler.h"
#include "agentphone/core/screen_pop/browser_command.h"
#include "agentphone/core/screen_pop/http_page_browser.h"
#include "agentphone/core/screen_pop/screen_pop_service.h"
#include "agentphone/core/soft_phone.h"
#include "agentphone/db/background_check.h"
#include "agentphone/db/db_connections.h"
#include "agentphone/net/dial_request_server.h"
#include "agentphone/net/process_browser.h"
#include "agentphone/net/qt_http_client.h"
#include "agentphone/ui/message_boxes.h"
#include "agentphone/ui/qt_client_site.h"
#include "agentphone/ui/qt_dialogs.h"
#include "agentphone/ui/qt_window_timers.h"
#include "agentphone/ui/soft_phone_window.h"

namespace agentphone::app {
namespace {

using LogSink = std::function<void(std::string_view)>;

constexpr const char* kNoControlsText = "CTI 컨트롤을 만들 수 없습니다.";

// A number of the settings in the table's range (the start has refused any other).
int NumberOf(const DeskSettings& settings, std::string_view key, int fallback) {
  const DeskSetting* s = FindDeskSetting(key);
  return app::SettingNumber(settings.Get(key), static_cast<int>(s->low), static_cast<int>(s->high),
                            fallback);
}

db::DbTimeouts TimeoutsOf(const DeskSettings& settings) {
  return db::DbTimeouts{NumberOf(settings, kLoginTimeoutKey, lists::kDefaultLoginTimeoutSeconds),
                        NumberOf(settings, kQueryTimeoutKey, lists::kDefaultQueryTimeoutSeconds)};
}

TimerIntervals IntervalsOf(const DeskSettings& settings) {
  TimerIntervals intervals;
  intervals.timer4 = NumberOf(settings, kDbCheckKey, intervals.timer4);
  return intervals;
}

// The outbound page: a plain HTTP request, or the configured command.
std::unique_ptr<Browser> PageBrowserOf(const DeskSettings& settings, HttpClient& http,
                                       const LogSink& log) {
  if (const std::string command = settings.Get(kPageBrowserKey); !command.empty()) {
    return std::make_unique<ProcessBrowser>(
        ChooseBrowserCommand(command, [](std::string_view) { return false; }, {}), log);
  }
  return std::make_unique<HttpPageBrowser>(http, log);
}

}  // namespace

// The parts in the order they are made; they go in the reverse order.
struct DeskProgram::Parts {
  Parts(ui::MessageBoxes& boxes, const DeskStart& desk)
      : settings(desk.settings),
        window(),
        dialogs(boxes, desk.folder),
        site(boxes),
        databases(settings.Get(kCallbackDbKey), settings.Get(kStatsDbKey), desk.folder, clock,
                  TimeoutsOf(settings)),
        databaseCheck(databases.Statistics(), databases.CallBack(), log),
        http(std::make_unique<QtHttpClient>(
            NumberOf(settings, kHttpTimeoutKey, QtHttpClient::kDefaultTimeoutMs))),
        popBrowser(ChooseBrowserCommand(
                       settings.Get(kBrowserKey),
                       [](std::string_view program) { return IsOnPath(program); },
                       (desk.folder / "browser-profile").string()),
                   log),
        pageBrowser(PageBrowserOf(settings, *http, log)),
        screenPops(relay, popBrowser, *pageBrowser, *http, timers,
                   ScreenPopSettings{settings.Get(kCustomerWebKey), settings.Get(kRecordingWebKey)}),
        dialHandler(relay),
        dialServer(dialHandler, log, QString::fromStdString(settings.Get(kDialBindKey))),
        phone(desk.folder, settings, clock,
              SoftPhoneParts{window, dialogs, timers, &screenPops, &databaseCheck, &dialServer},
              IntervalsOf(settings)) {
    dialogs.SetParent(&window);
    dialogs.SetPhone(&relay);
    site.SetWindow(&window);
    dialogs.SetLists(&databases.CallBack(), &databases.Statistics(), &clock);
    relay.Attach(&phone);
    timers.SetSink(&phone);
    window.Attach(&phone);
  }

  ~Parts() {
    // The window leaves the screen at once. The controls go first (their timers die with the
    // site's detach). A notification still due (an outbound call's recording link) goes now,
    // and the HTTP client's bounded wait lets the open ones be answered; one that could not be
    // sent is logged by name and URL. The client goes before the screen-pop service, so that
    // no answer reaches it once gone. A save whose answer is still to come is logged as not
    // heard while the log is there, after the last events have run.
    window.hide();
    phone.AttachControls(nullptr, nullptr);
    controls.reset();
    phone.EndTimers();
    http->Finish();
    databases.LogUnheardAtEnd();
    http.reset();
  }

  const DeskSettings& settings;
  SystemClock clock;
  PhoneRelay relay;
  LogSink log = [this](std::string_view text) { relay.WriteLog(text); };
  ui::SoftPhoneWindow window;
  ui::QtDialogs dialogs;
  ui::QtWindowTimers timers;
  ui::QtClientSite site;
  db::DbConnections databases;
  db::BackgroundCheck databaseCheck;
  std::unique_ptr<QtHttpClient> http;
  ProcessBrowser popBrowser;
  std::unique_ptr<Browser> pageBrowser;
  ScreenPopService screenPops;
  DialRequestHandler dialHandler;
  DialRequestServer dialServer;
  SoftPhone phone;
  std::unique_ptr<CtiControls> controls;
};

DeskProgram::DeskProgram(ui::MessageBoxes& boxes) : boxes_(boxes) {}

DeskProgram::~DeskProgram() = default;

ui::SoftPhoneWindow* DeskProgram::Window() { return parts_ ? &parts_->window : nullptr; }

void DeskProgram::EndSession(std::string_view cause) {
  if (!parts_) return;
  parts_->phone.WriteLog("[SESSION END] " + std::string(cause));
  parts_->phone.AgentLogOut();
}

std::optional<int> DeskProgram::Start(const std::vector<std::string>& args) {
  std::string error;
  StartBoxes startBoxes(boxes_);
  {
    ui::QtDialogs startDialogs(startBoxes, {});
    switch (StartDesk(args, startDialogs, &desk_, &error)) {
      case StartResult::kStarted: break;
      case StartResult::kAlreadyRunning: return 1;
      case StartResult::kFolderNotWritable:
      case StartResult::kBadCommandLine:
      case StartResult::kNoDeskFolder:
      case StartResult::kBadSetting:
        std::fprintf(stderr, "agentphone: %s\n", error.c_str());
        return 2;
    }
  }
  parts_ = std::make_unique<Parts>(boxes_, desk_);
  Parts& p = *parts_;
  p.controls = CtiControls::Create(
      p.site.Unknown(), [&p](int32_t kind) { p.phone.TELXEvt1_vomteleventget(kind); },
      [&p](std::string_view employeeId, int32_t device, int32_t blendmode,
           int32_t continuetime) {
        p.phone.Vomtelreadyagentgetvalue(employeeId, device, blendmode, continuetime);
      },
      &error);
  if (!p.controls) {
    startBoxes.Inform(
        nullptr, ui::ProgramTitle(),
        QString::fromUtf8(kNoControlsText) + QStringLiteral("\n") + QString::fromStdString(error),
        MessageIcon::kExclamation);
    parts_.reset();
    return 1;
  }
  p.phone.AttachControls(p.controls->Telx(), p.controls->TelxEvt());

  p.window.show();
  p.phone.Main();
  if (p.phone.Vars().gDBFLAG) p.databases.OpenAll(p.log);
  return std::nullopt;
}

}  // namespace agentphone::app
