#pragma once
// The "Photos" page: how phone photos and picture folders are read, and how a show uses
// several monitors.
#include <QWidget>

#include "core/dialog/DialogMapping.h"

class QCheckBox;
class QComboBox;

namespace plume {

class TPhotosPage : public QWidget {
  Q_OBJECT

 public:
  explicit TPhotosPage(QWidget* parent = nullptr);

  void ApplyControls(const TDialogControls& controls);
  void ReadControls(TDialogControls& controls) const;

 private:
  QCheckBox* UprightCheck;
  QCheckBox* AllFoldersCheck;
  QComboBox* MonitorsBox;
  QCheckBox* BlurFillCheck;
  QCheckBox* PanZoomCheck;
};

}  // namespace plume
