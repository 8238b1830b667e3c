/*
 * Builds the "Photos" page from hand-placed controls in two columns and moves values between them
 * and a TDialogControls. The constructor stacks the first column, each control below the previous
 * one's bottom, then places the filter column just right of that column's widest control.
 * ApplyControls fills the widgets and ReadControls reads them back. Both combo boxes map their
 * values by item index, so their item order must stay in step with those values. Dates cross
 * between the widgets and the controls through QDateOf and DateOf.
 */
#include "shells/qt/dialog/PhotosPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <initializer_list>
#include <tuple>
#include <utility>

#include "shells/qt/dialog/IntSpinBox.h"
#include "shells/qt/dialog/Place.h"

namespace plume {

namespace {

// Pixel positions and sizes in page coordinates; kLeft is the first column's left edge.
constexpr int kLeft = 24;
constexpr int kRowGap = 6;
// The space between the first column's widest control and the filter column.
constexpr int kColumnGap = 12;
// The filters end this far from the page's right edge (the page is 393 pixels wide).
constexpr int kFiltersRight = 383;
// Minimum height given to every filter control, so short editors line up with the combo box rows.
constexpr int kEditHeight = 21;
constexpr int kSpinWidth = 50;

// Converts field by field; chrono's month and day only convert to unsigned, hence the double cast,
// e.g. 2024-03-05 gives QDate(2024, 3, 5).
QDate QDateOf(const std::chrono::year_month_day& date) {
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day()))};
}

// Reverse of QDateOf, with no range check of its own; the edit's date range bounds what it can
// return.
std::chrono::year_month_day DateOf(const QDate& date) {
  return {std::chrono::year{date.year()}, std::chrono::month{static_cast<unsigned>(date.month())},
          std::chrono::day{static_cast<unsigned>(date.day())}};
}

QDateEdit* MakeDateEdit(QWidget* parent, const char* name) {
  auto* edit = new QDateEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  edit->setCalendarPopup(true);
  // Dates outside kEarliestDateShown..kLatestDateShown cannot be picked in the editor.
  edit->setDateRange(QDateOf(kEarliestDateShown), QDateOf(kLatestDateShown));
  // Gives the edit its natural height; PlaceRow then sets only the width and never lowers that
  // height.
  edit->adjustSize();
  return edit;
}

// A row of the filter column: its caption (a label or a box) at `left`, its control at
// `controlLeft`, `width` wide, both centred on the row. Returns the row's bottom.
int PlaceRow(QWidget* caption, QWidget* control, int left, int controlLeft, int top, int width) {
  // Width is replaced, height only grows, e.g. a 19-pixel edit becomes 21 high.
  control->resize(width, std::max(control->height(), kEditHeight));
  const int height = std::max(caption->height(), control->height());
  // With a 17-pixel caption and a 21-pixel control the row is 21 high, so the caption sits 2
  // pixels lower and the control at `top`.
  caption->move(left, top + (height - caption->height()) / 2);
  control->move(controlLeft, top + (height - control->height()) / 2);
  return top + height;
}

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
  // The monitors row gets a double gap; its label is first placed at top 0 only so its width is
  // known.
  const int row = AllFoldersCheck->geometry().bottom() + 2 * kRowGap;
  // geometry().right() is the last pixel column inside the label, so the box starts 8 pixels past
  // it.
  MonitorsBox->move(label->geometry().right() + 8, row);
  // Centres the label on the box; max(0, …) keeps a label taller than the box from rising above
  // the row.
  label->move(kLeft, row + std::max(0, (MonitorsBox->height() - label->height()) / 2));

  // How a picture fills the screen around it and moves on it.
  BlurFillCheck = Place(new QCheckBox(tr("Fill the bars with the picture, blurred"), this), "BlurFillCheck", kLeft,
                        MonitorsBox->geometry().bottom() + 2 * kRowGap);
  PanZoomCheck = Place(new QCheckBox(tr("Slowly pan and zoom each picture"), this), "PanZoomCheck", kLeft,
                       BlurFillCheck->geometry().bottom() + kRowGap);
  // The order the photo library picks in.
  NewFirstCheck = Place(new QCheckBox(tr("New pictures first"), this), "NewFirstCheck", kLeft,
                        PanZoomCheck->geometry().bottom() + kRowGap);

  // The filter column starts kColumnGap past the rightmost first-column control, so longer
  // translated texts push the filters right and narrow them.
  int right = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{UprightCheck, AllFoldersCheck, MonitorsBox, BlurFillCheck,
                                                    PanZoomCheck, NewFirstCheck})
    right = std::max(right, w->geometry().right());
  // Called last, because it needs every first-column control already sized and placed.
  CreateFilters(right + kColumnGap);
}

void TPhotosPage::CreateFilters(int left) {
  // The rating box's items are in the order of the ratings, from "any" (0) up.
  auto* ratingLabel = Place(new QLabel(tr("Rating:"), this), "RatingLabel", left, 0);
  RatingBox = new QComboBox(this);
  RatingBox->setObjectName(QStringLiteral("RatingBox"));
  RatingBox->addItems({tr("Any rating"), tr("1 star or more"), tr("2 stars or more"), tr("3 stars or more"),
                       tr("4 stars or more"), tr("5 stars")});
  RatingBox->adjustSize();
  TakenFromCheck = Place(new QCheckBox(tr("From"), this), "TakenFromCheck", left, 0);
  TakenFromCheck->setToolTip(tr("Only photos taken on this day or later"));
  TakenFromEdit = MakeDateEdit(this, "TakenFromEdit");
  TakenToCheck = Place(new QCheckBox(tr("Until"), this), "TakenToCheck", left, 0);
  TakenToCheck->setToolTip(tr("Only photos taken on this day or earlier"));
  TakenToEdit = MakeDateEdit(this, "TakenToEdit");
  auto* dayLabel = Place(new QLabel(tr("On this day, \u00B1 days:"), this), "OnThisDayLabel", left, 0);
  dayLabel->setToolTip(tr("Photos taken around today's date in any year; 0: off"));
  // Placed at (0, 0) only to be named and sized; the row loop moves it.
  OnThisDayEdit = Place(new TIntSpinBox(kOnThisDayMin, kOnThisDayMax, this), "OnThisDayEdit", 0, 0);
  auto* excludeLabel = Place(new QLabel(tr("Skip folders:"), this), "ExcludeFoldersLabel", left, 0);
  ExcludeFoldersEdit = new QLineEdit(this);
  ExcludeFoldersEdit->setObjectName(QStringLiteral("ExcludeFoldersEdit"));
  ExcludeFoldersEdit->setPlaceholderText(QStringLiteral("*/Private*"));
  ExcludeFoldersEdit->setToolTip(tr("Folders left out, separated by \";\"; * stands for any text"));

  // Each control follows its caption and reaches the column's end; the spin box is narrow.
  int top = 15;
  // With left 250 and a 45-pixel caption, the control starts at 301 and is 383 − 301 = 82 pixels
  // wide.
  for (auto [caption, control] : {std::pair<QWidget*, QWidget*>{ratingLabel, RatingBox},
                                  {TakenFromCheck, TakenFromEdit},
                                  {TakenToCheck, TakenToEdit},
                                  {dayLabel, OnThisDayEdit},
                                  {excludeLabel, ExcludeFoldersEdit}}) {
    const int controlLeft = left + caption->width() + 6;
    const int width = control == OnThisDayEdit ? kSpinWidth : kFiltersRight - controlLeft;
    // Each row starts kRowGap below the previous row's bottom.
    top = PlaceRow(caption, control, left, controlLeft, top, width) + kRowGap;
  }

  // A date counts only while its box is ticked.
  connect(TakenFromCheck, &QCheckBox::toggled, TakenFromEdit, &QWidget::setEnabled);
  connect(TakenToCheck, &QCheckBox::toggled, TakenToEdit, &QWidget::setEnabled);
}

void TPhotosPage::ApplyControls(const TDialogControls& c) {
  UprightCheck->setChecked(c.Upright);
  AllFoldersCheck->setChecked(c.AllPictureFolders);
  MonitorsBox->setCurrentIndex(static_cast<int>(c.Monitors));
  BlurFillCheck->setChecked(c.BlurFill);
  PanZoomCheck->setChecked(c.PanZoom);
  RatingBox->setCurrentIndex(c.MinRating);
  // Both date bounds go through the same steps; the date is set even when its box is unticked, so
  // the edit keeps the stored date.
  for (auto [check, edit, bound] : {std::tuple{TakenFromCheck, TakenFromEdit, c.TakenFrom},
                                    std::tuple{TakenToCheck, TakenToEdit, c.TakenTo}}) {
    check->setChecked(bound.On);
    edit->setDate(QDateOf(bound.Date));
    // Set directly because toggled fires only on a change; a box that is already in the wanted
    // state would otherwise leave its edit's enabled state as it was.
    edit->setEnabled(bound.On);
  }
  OnThisDayEdit->setValue(c.OnThisDay);
  ExcludeFoldersEdit->setText(QString::fromStdString(c.ExcludeFolders));
  // Shows the start of a long folder list rather than its end.
  ExcludeFoldersEdit->setCursorPosition(0);
  NewFirstCheck->setChecked(c.NewFirst);
}

void TPhotosPage::ReadControls(TDialogControls& c) const {
  c.Upright = UprightCheck->isChecked();
  c.AllPictureFolders = AllFoldersCheck->isChecked();
  c.Monitors = MonitorModeOf(MonitorsBox->currentIndex());
  c.BlurFill = BlurFillCheck->isChecked();
  c.PanZoom = PanZoomCheck->isChecked();
  c.MinRating = RatingBox->currentIndex();
  // The date is read even when its box is unticked, so a turned-off bound keeps its day.
  c.TakenFrom = {TakenFromCheck->isChecked(), DateOf(TakenFromEdit->date())};
  c.TakenTo = {TakenToCheck->isChecked(), DateOf(TakenToEdit->date())};
  // Commits typed but not yet accepted text; without it value() would return the last committed
  // value.
  OnThisDayEdit->interpretText();
  c.OnThisDay = OnThisDayEdit->value();
  c.ExcludeFolders = ExcludeFoldersEdit->text().toStdString();
  c.NewFirst = NewFirstCheck->isChecked();
}

}  // namespace plume
