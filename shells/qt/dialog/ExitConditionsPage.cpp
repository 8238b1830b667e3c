/*
 * Lays out six check boxes, three inside the input group and three below it, and copies them to
 * and from TDialogControls. The interlock ShowCursorCheckClick runs on each click of the first
 * five boxes and once at the end of each ApplyControls; StepKeysCheck takes no part in it.
 */
#include "shells/qt/dialog/ExitConditionsPage.h"

#include <QCheckBox>
#include <QGroupBox>

#include <array>

#include "shells/qt/dialog/Place.h"

namespace plume {

namespace {

QCheckBox* Check(QWidget* parent, const QString& text, const char* name, int left, int top) {
  return Place(new QCheckBox(text, parent), name, left, top);
}

}  // namespace

TExitConditionsPage::TExitConditionsPage(QWidget* parent) : QWidget(parent) {
  auto* group = new QGroupBox(tr("Saver Exit Conditions"), this);
  group->setObjectName(QStringLiteral("ExitInputGroup"));
  group->setGeometry(18, 11, 255, 96);
  MouseMoveCheck = Check(group, tr("Mouse Move Event"), "MouseMoveCheck", 20, 21);
  MousePressCheck = Check(group, tr("Mouse Button Press"), "MousePressCheck", 20, 45);
  KeyboardCheck = Check(group, tr("Keyboard Button Press"), "KeyboardCheck", 20, 69);
  // The doubled ampersand shows as one.
  ShowCursorCheck = Check(this, tr("Show mouse cursor && Ignore mouse events"), "ShowCursorCheck", 30, 115);
  EscKeyCheck = Check(this, tr("Exit only when press ESC key "), "EscKeyCheck", 30, 136);
  // The keys that step the show instead of ending it.
  StepKeysCheck = Check(this, tr("Arrow keys step, space bar pauses"), "StepKeysCheck", 30, 155);

  // The three upper boxes are connected too, although the interlock reads only the cursor and ESC
  // boxes. clicked fires for user clicks, not for setChecked.
  for (QCheckBox* box : {MouseMoveCheck, MousePressCheck, KeyboardCheck, ShowCursorCheck, EscKeyCheck})
    connect(box, &QCheckBox::clicked, this, &TExitConditionsPage::ShowCursorCheckClick);
}

void TExitConditionsPage::ApplyControls(const TDialogControls& c) {
  MouseMoveCheck->setChecked(c.MouseMove);
  MousePressCheck->setChecked(c.MousePress);
  KeyboardCheck->setChecked(c.KeyboardPress);
  ShowCursorCheck->setChecked(c.ShowCursor);
  EscKeyCheck->setChecked(c.OnlyEscKeyExit);
  StepKeysCheck->setChecked(c.StepKeys);
  // setChecked emits no clicked signal, so the interlock is rerun here to grey the boxes for the
  // loaded values.
  ShowCursorCheckClick();
}

void TExitConditionsPage::ReadControls(TDialogControls& c) const {
  // Disabled boxes keep their ticks and still report them here.
  c.MouseMove = MouseMoveCheck->isChecked();
  c.MousePress = MousePressCheck->isChecked();
  c.KeyboardPress = KeyboardCheck->isChecked();
  c.ShowCursor = ShowCursorCheck->isChecked();
  c.OnlyEscKeyExit = EscKeyCheck->isChecked();
  c.StepKeys = StepKeysCheck->isChecked();
}

void TExitConditionsPage::ShowCursorCheckClick() {
  // The decision rests on the cursor and ESC boxes alone.
  const bool enabled = UpperExitBoxesEnabled(ShowCursorCheck->isChecked(), EscKeyCheck->isChecked());
  for (QCheckBox* box : {MouseMoveCheck, MousePressCheck, KeyboardCheck}) box->setEnabled(enabled);
}

}  // namespace plume
