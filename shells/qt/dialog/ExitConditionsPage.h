#pragma once
// The "Exit Conditions" page: which input ends the saver, with the interlock that greys the
// mouse and keyboard boxes while the cursor is shown or only ESC ends it.
#include <QWidget>

#include "core/dialog/DialogMapping.h"

class QCheckBox;

namespace plume {

class TExitConditionsPage : public QWidget {
  Q_OBJECT

 public:
  explicit TExitConditionsPage(QWidget* parent = nullptr);

  void ApplyControls(const TDialogControls& controls);
  void ReadControls(TDialogControls& controls) const;

  // The interlock; the click handler of all five boxes.
  void ShowCursorCheckClick();

 private:
  QCheckBox* MouseMoveCheck;
  QCheckBox* MousePressCheck;
  QCheckBox* KeyboardCheck;
  QCheckBox* ShowCursorCheck;
  QCheckBox* EscKeyCheck;
  QCheckBox* StepKeysCheck;
};

}  // namespace plume
