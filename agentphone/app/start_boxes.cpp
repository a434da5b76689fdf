/*
 * Writes each informing message to standard error as one line before handing it to the wrapped
 * boxes, and skips the box on the offscreen platform; questions pass straight through.
 */
#include "agentphone/app/start_boxes.h"

#include <QGuiApplication>
#include <cstdio>
#include <string>

namespace agentphone::app {
namespace {

bool NoScreen() { return QGuiApplication::platformName() == QStringLiteral("offscreen"); }

}  // namespace

void StartBoxes::Inform(QWidget* parent, const QString& title, const QString& text,
                        MessageIcon icon) {
  QString line = text;
  // Newlines become spaces so that a message stays one line of standard error.
  line.replace(QLatin1Char('\n'), QLatin1Char(' '));
  std::fprintf(stderr, "agentphone: %s\n", ui::ToUtf8(line).c_str());
  std::fflush(stderr);
  if (!NoScreen()) boxes_.Inform(parent, title, text, icon);
}

bool StartBoxes::Ask(QWidget* parent, const QString& title, const QString& text) {
  return boxes_.Ask(parent, title, text);
}

}  // namespace agentphone::app
