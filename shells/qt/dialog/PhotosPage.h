#pragma once
// The "Photos" page: how phone photos and picture folders are read, how a show uses several
// monitors, and which pictures the photo library picks.
#include <QWidget>

#include "core/dialog/DialogMapping.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace plume {

class TIntSpinBox;

class TPhotosPage : public QWidget {
  Q_OBJECT

 public:
  explicit TPhotosPage(QWidget* parent = nullptr);

  void ApplyControls(const TDialogControls& controls);
  void ReadControls(TDialogControls& controls) const;

 private:
  // The second column: the photo library's filters, from `left` on.
  void CreateFilters(int left);

  QCheckBox* UprightCheck;
  QCheckBox* AllFoldersCheck;
  QComboBox* MonitorsBox;
  QCheckBox* BlurFillCheck;
  QCheckBox* PanZoomCheck;
  QComboBox* RatingBox;
  QCheckBox* TakenFromCheck;
  QDateEdit* TakenFromEdit;
  QCheckBox* TakenToCheck;
  QDateEdit* TakenToEdit;
  TIntSpinBox* OnThisDayEdit;
  QLineEdit* ExcludeFoldersEdit;
  QCheckBox* NewFirstCheck;
};

}  // namespace plume
