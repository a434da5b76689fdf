// The message boxes of the program's start (another instance runs, the folder cannot be
// written, the controls cannot be made), after which the program ends. Each text goes to
// standard error as well, before its box; where there is no screen to show the box on (the
// offscreen platform) nobody could close it, so it is not shown and the start goes on as its OK
// would have let it.
#pragma once

#include "agentphone/ui/message_boxes.h"

namespace agentphone::app {

class StartBoxes final : public ui::MessageBoxes {
 public:
  explicit StartBoxes(ui::MessageBoxes& boxes) : boxes_(boxes) {}

  void Inform(QWidget* parent, const QString& title, const QString& text,
              MessageIcon icon) override;
  bool Ask(QWidget* parent, const QString& title, const QString& text) override;

 private:
  ui::MessageBoxes& boxes_;
};

}  // namespace agentphone::app
