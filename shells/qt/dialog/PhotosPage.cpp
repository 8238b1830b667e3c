#include "shells/qt/dialog/PhotosPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <algorithm>

#include "shells/qt/dialog/Place.h"

namespace plume {

namespace {

constexpr int kLeft = 24;
constexpr int kRowGap = 6;

}  // namespace

TPhotosPage::TPhotosPage(QWidget* parent) : QWidget(parent) {
  UprightCheck = Place(new QCheckBox(tr("Turn photos upright"), this), "UprightCheck", kLeft, 15);
  AllFoldersCheck = Place(new QCheckBox(tr("All picture formats, subfolders too"), this), "AllFoldersCheck", kLeft,
                          UprightCheck->geometry().bottom() + kRowGap);

  // The box's items are in the order of the modes' values.
  auto* label = Place(new QLabel(tr("Monitors:"), this), "MonitorsLabel", kLeft, 0);
  MonitorsBox = new QComboBox(this);
  MonitorsBox->setObjectName(QStringLiteral("MonitorsBox"));
  MonitorsBox->addItems({tr("Each its own picture"), tr("The same picture on all"), tr("Only the primary monitor")});
  MonitorsBox->adjustSize();
  const int row = AllFoldersCheck->geometry().bottom() + 2 * kRowGap;
  MonitorsBox->move(label->geometry().right() + 8, row);
  label->move(kLeft, row + std::max(0, (MonitorsBox->height() - label->height()) / 2));

  // How a picture fills the screen around it and moves on it.
  BlurFillCheck = Place(new QCheckBox(tr("Fill the bars with the picture, blurred"), this), "BlurFillCheck", kLeft,
                        MonitorsBox->geometry().bottom() + 2 * kRowGap);
  PanZoomCheck = Place(new QCheckBox(tr("Slowly pan and zoom each picture"), this), "PanZoomCheck", kLeft,
                       BlurFillCheck->geometry().bottom() + kRowGap);
}

void TPhotosPage::ApplyControls(const TDialogControls& c) {
  UprightCheck->setChecked(c.Upright);
  AllFoldersCheck->setChecked(c.AllPictureFolders);
  MonitorsBox->setCurrentIndex(static_cast<int>(c.Monitors));
  BlurFillCheck->setChecked(c.BlurFill);
  PanZoomCheck->setChecked(c.PanZoom);
}

void TPhotosPage::ReadControls(TDialogControls& c) const {
  c.Upright = UprightCheck->isChecked();
  c.AllPictureFolders = AllFoldersCheck->isChecked();
  c.Monitors = MonitorModeOf(MonitorsBox->currentIndex());
  c.BlurFill = BlurFillCheck->isChecked();
  c.PanZoom = PanZoomCheck->isChecked();
}

}  // namespace plume
