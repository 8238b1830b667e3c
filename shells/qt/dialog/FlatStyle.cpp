/*
 * Returns one style sheet, which the form sets on itself after every control exists, so each child
 * group box, spin box, combo box, check box and radio button picks it up. Arrows and check marks
 * are images from the application's resources.
 */
#include "shells/qt/dialog/FlatStyle.h"

namespace plume {

QString FlatStyleSheet() {
  // margin-top leaves room for each group box's title, which is painted over the frame line in the
  // window colour. #TitleFrame matches the title frame by its object name.
  return QStringLiteral(R"(
QGroupBox { border: 1px solid #8f8f8f; margin-top: 6px; padding-top: 2px; }
QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 7px; padding: 0 2px; background: palette(window); }
QSpinBox, QComboBox { border: 1px solid #8f8f8f; background: white; padding: 0 2px; }
QSpinBox:disabled, QComboBox:disabled { background: #ececec; }
QComboBox::drop-down { border-left: 1px solid #8f8f8f; width: 13px; }
QComboBox::down-arrow { image: url(:/dialog/arrow-down.svg); width: 7px; height: 4px; }
QSpinBox::up-button, QSpinBox::down-button { border-left: 1px solid #8f8f8f; width: 12px; background: #f2f2f2; }
QSpinBox::up-button { border-bottom: 1px solid #8f8f8f; }
QSpinBox::up-arrow { image: url(:/dialog/arrow-up.svg); width: 7px; height: 4px; }
QSpinBox::down-arrow { image: url(:/dialog/arrow-down.svg); width: 7px; height: 4px; }
QCheckBox::indicator, QRadioButton::indicator { width: 11px; height: 11px; border: 1px solid #8f8f8f; background: white; }
QCheckBox::indicator:disabled, QRadioButton::indicator:disabled { background: #ececec; }
QCheckBox::indicator:checked { image: url(:/dialog/check.svg); }
QCheckBox::indicator:checked:disabled { image: url(:/dialog/check-disabled.svg); }
QRadioButton::indicator { border-radius: 6px; }
QRadioButton::indicator:checked { image: url(:/dialog/radio.svg); }
#TitleFrame { border: 1px solid #408080; background: transparent; }
)");
}

}  // namespace plume
