#pragma once
// The "Options" page: transition colour, interval and speed, picture order and size, music
// and captions.
#include <QWidget>

#include "core/dialog/DialogMapping.h"

class QCheckBox;
class QRadioButton;

namespace plume {

class TColorBox;
class TIntSpinBox;

class TOptionsPage : public QWidget {
  Q_OBJECT

 public:
  explicit TOptionsPage(QWidget* parent = nullptr);

  void ApplyControls(const TDialogControls& controls);
  // Settles typed spin-box text first, as leaving the box would.
  void ReadControls(TDialogControls& controls) const;

 private:
  TColorBox* BackcolorCb;
  TIntSpinBox* IntervalEdit;
  TIntSpinBox* SpeedEdit;
  QRadioButton* NormalizeRadio;
  QRadioButton* RandomizeRadio;
  QRadioButton* OptimizationRadio;
  QRadioButton* OriginalRadio;
  QRadioButton* StretchRadio;
  QCheckBox* PlayMusicCheck;
  QCheckBox* CaptionCheck;
};

}  // namespace plume
