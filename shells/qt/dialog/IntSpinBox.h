#pragma once
// An integer spin box that lets the user type freely and settles the text when it loses the
// focus: a number is brought into the box's range, anything else becomes the minimum.
#include <QSpinBox>

namespace plume {

class TIntSpinBox : public QSpinBox {
  Q_OBJECT

 public:
  TIntSpinBox(int minimum, int maximum, QWidget* parent = nullptr);

 protected:
  QValidator::State validate(QString& text, int& pos) const override;
  void fixup(QString& input) const override;
  int valueFromText(const QString& text) const override;
};

}  // namespace plume
