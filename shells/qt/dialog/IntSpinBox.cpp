/*
 * Overrides validation so typed text is never rejected, and routes both fixup and valueFromText
 * through SpinValueFromText with the box's own range.
 */
#include "shells/qt/dialog/IntSpinBox.h"

#include "core/dialog/DialogMapping.h"

namespace plume {

TIntSpinBox::TIntSpinBox(int minimum, int maximum, QWidget* parent) : QSpinBox(parent) {
  setRange(minimum, maximum);
  setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

QValidator::State TIntSpinBox::validate(QString& text, int&) const {
  bool isNumber = false;
  const int value = text.trimmed().toInt(&isNumber);
  // Anything may stand in the box while it is being edited; fixup settles it afterwards.
  return isNumber && value >= minimum() && value <= maximum() ? QValidator::Acceptable
                                                               : QValidator::Intermediate;
}

void TIntSpinBox::fixup(QString& input) const {
  // For example, with a range of 1 to 60, "75" becomes 60 and "abc" becomes 1.
  input = QString::number(SpinValueFromText(input.toStdString(), minimum(), maximum()));
}

int TIntSpinBox::valueFromText(const QString& text) const {
  return SpinValueFromText(text.toStdString(), minimum(), maximum());
}

}  // namespace plume
