/*
 * Opens the customer pages of calls and sends the recording notifications. The inbound pop's
 * handle lives in Globals::mPOPHWND and the outbound page's in gOUTPOPHWND. Both are ended through
 * CloseBrowserWindow with those handles. Each outbound page starts Timer2. A page replaced while
 * Timer2 still runs is kept in replacedPages_ until the latest outbound page is closed. Notify
 * sends a GET whose body repeats the url and logs the outcome when the answer comes.
 */
#include "agentphone/core/screen_pop/screen_pop_service.h"

#include <utility>

#include "agentphone/core/screen_pop/pop_urls.h"
#include "agentphone/core/text_routines.h"

namespace agentphone {

ScreenPopService::ScreenPopService(SoftPhonePort& phone, Browser& popBrowser,
                                   Browser& pageBrowser, HttpClient& http, TimerService& timers,
                                   ScreenPopSettings settings)
    : phone_(phone),
      popBrowser_(popBrowser),
      pageBrowser_(pageBrowser),
      http_(http),
      timers_(timers),
      settings_(std::move(settings)) {}

void ScreenPopService::Screenpopup(std::string& Regnum, std::string& RecFile,
                                   std::string& CustTel, std::string& ingb) {
  Globals& g = phone_.Vars();
  // at most one inbound pop stays open: the one before goes first
  popBrowser_.End(g.mPOPHWND);
  // The handle is cleared before the empty-setting check, so a skipped pop leaves no ended handle
  // behind.
  g.mPOPHWND = 0;
  const std::string url = InboundPopUrl(settings_.customerWeb, Regnum, CustTel, RecFile, ingb);
  if (settings_.customerWeb.empty()) {
    // a page without a server would go to whatever the desktop makes of a bare path
    phone_.WriteLog(url);
    phone_.WriteLog("[SCREENPOP] CUSTOMER_WEB 설정이 없어 화면 팝업을 열지 않습니다");
    return;
  }
  // The handle is kept for the next pop, which ends this one, and for CloseBrowserWindow.
  g.mPOPHWND = popBrowser_.Open(url);
  phone_.WriteLog(url);
}

void ScreenPopService::OutBoundScreenpopup(std::string& /*Regnum*/, std::string& RecFile,
                                           std::string& CustKey, std::string& CustTel) {
  Globals& g = phone_.Vars();
  if (g.gOUTPOPHWND != 0 && timers_.IsRunning(TimerId::Timer2)) {
    // a later outbound call within the delay: its page takes the place of this one, which
    // would otherwise never be ended
    replacedPages_.push_back(g.gOUTPOPHWND);
  }
  const std::string url = OutboundPageUrl(settings_.customerWeb, CustKey, CustTel, RecFile);
  g.gOUTPOPHWND = pageBrowser_.Open(url);
  phone_.WriteLog(url);
  g.gCUSTKEYSENT = g.gCUSTKEY;
  g.gCUSTKEY.clear();
  // Timer2 runs for recordingLinkDelayMs, which is 3000 unless set otherwise.
  timers_.Start(TimerId::Timer2, settings_.recordingLinkDelayMs);
}

void ScreenPopService::CloseBrowserWindow(int64_t handle) {
  if (handle == 0) return;
  if (handle == phone_.Vars().gOUTPOPHWND) {
    // Closing the latest outbound page also ends the pages it replaced. std::exchange empties the
    // list first, so they are ended only once.
    for (int64_t earlier : std::exchange(replacedPages_, {})) pageBrowser_.End(earlier);
  }
  // The caller does not say which browser opened the handle, so it is ended through both. A zero
  // handle was already skipped.
  popBrowser_.End(handle);
  pageBrowser_.End(handle);
}

void ScreenPopService::NewRecDataSend(std::string& /*v_cnid*/, std::string& v_custno) {
  const Globals& g = phone_.Vars();
  const std::string ext = Trim(phone_.RealDnText());
  Notify("녹취 링크", RecordingLinkUrl(RecordingLink{g.gREC, g.gCNID, g.gSTARTYEAR, g.gSTARTMONTH,
                                        g.gSTARTDAY, ext, v_custno}));
}

void ScreenPopService::SetRecordingData(std::string& /*CustNo*/) {
  Notify("고객필드 갱신", CustomerFieldUpdateUrl(settings_.recordingWeb, phone_.Vars().gCNID));
}

void ScreenPopService::Notify(const char* name, const std::string& url) {
  SoftPhonePort& phone = phone_;
  // The callback captures the phone by reference, the name pointer and a copy of url, and not
  // `this`. The url is sent both in the URL and as the body.
  http_.Get(HttpRequest{url, url}, [&phone, name, url](const HttpResult& r) {
    if (r.ok) {
      phone.WriteLog("고객Data  전송 :" + url);
    } else {
      phone.WriteLog(r.error);
      phone.WriteLog(std::string("[") + name + " 전송 실패] " + url);
    }
  });
}

}  // namespace agentphone
