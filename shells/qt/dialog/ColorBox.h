#pragma once
// A drop-down of colour swatches without names: the standard sixteen colours, plus one
// swatch for a colour the record holds that is not among them, so OK never loses it.
#include <QColor>
#include <QComboBox>

#include <cstdint>

#include "core/dialog/DialogMapping.h"

namespace plume {

// The colour a record value stands for (ColorBgrOf).
QColor ColorFromBgr(int32_t value);

class TColorBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TColorBox(QWidget* parent = nullptr);

  // Selects the swatch of `value`, adding one at the end when it is not a standard colour.
  void SetSelected(int32_t value);
  int32_t Selected() const;

 private:
  void AddSwatch(int32_t value);
};

}  // namespace plume
