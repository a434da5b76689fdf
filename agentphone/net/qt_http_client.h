// HTTP GETs on the program's event loop with Qt Network. The URL goes on the wire as built,
// blanks as %20; the body, when there is one, is sent with the GET as text. Every request has
// a time-out for the whole exchange, counted from the loop's first turn after the request was
// queued, when its transfer starts; any answer of the server, whatever its status, counts as
// delivered.
#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>

#include "agentphone/core/screen_pop/http_client.h"

class QNetworkReply;

namespace agentphone {

class QtHttpClient final : public QObject, public HttpClient {
  Q_OBJECT

 public:
  static constexpr int kDefaultTimeoutMs = 5000;
  // How long the program's end waits for the requests still open.
  static constexpr int kEndWaitMs = 2000;

  explicit QtHttpClient(int timeoutMs = kDefaultTimeoutMs, QObject* parent = nullptr);
  // Ends the requests still open without calling their `done`.
  ~QtHttpClient() override;

  void Get(const HttpRequest& request, std::function<void(const HttpResult&)> done) override;

  // At the program's end: runs the thread's events until every open request has its answer (or
  // its own time-out), for at most `waitMs`; then ends those still open, each `done` told that
  // the program ended before the answer (kHttpEndedText).
  void Finish(int waitMs = kEndWaitMs);

  int Pending() const { return static_cast<int>(pending_.size()); }

 private:
  int timeoutMs_;
  QNetworkAccessManager manager_;
  QSet<QNetworkReply*> pending_;
};

}  // namespace agentphone
