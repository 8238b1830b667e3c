/*
 * Builds the Options page at fixed positions: the transition group with its colour box and two
 * spin boxes, two radio groups for sequence and size, and the music and caption boxes with the
 * caption template edit. ApplyControls and ReadControls copy these widgets to and from
 * TDialogControls.
 */
#include "shells/qt/dialog/OptionsPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <array>

#include "shells/qt/dialog/ColorBox.h"
#include "shells/qt/dialog/IntSpinBox.h"
#include "shells/qt/dialog/Place.h"

namespace plume {

namespace {

QGroupBox* Group(QWidget* parent, const QString& title, const char* name, QRect place) {
  auto* group = new QGroupBox(title, parent);
  group->setObjectName(QString::fromLatin1(name));
  group->setGeometry(place);
  return group;
}

constexpr int kEditHeight = 21;
// The caption template's edit ends left of the size group.
constexpr int kCaptionTemplateRight = 246;

}  // namespace

TOptionsPage::TOptionsPage(QWidget* parent) : QWidget(parent) {
  QGroupBox* transition = Group(this, tr("Transition Setting"), "TransitionGroup", {14, 15, 223, 94});
  Place(new QLabel(tr("Background Color: "), transition), "BackgroundColorLabel", 22, 21);
  BackcolorCb = Place(new TColorBox(transition), "BackcolorCb", 128, 17);
  BackcolorCb->resize(69, kEditHeight);
  Place(new QLabel(tr("Redraw interval (sec):"), transition), "RedrawIntervalLabel", 22, 46);
  IntervalEdit = Place(new TIntSpinBox(kIntervalMin, kIntervalMax, transition), "IntervalEdit", 140, 42);
  IntervalEdit->resize(57, kEditHeight);
  // The spin boxes hold 3 and 4 until ApplyControls sets the stored values.
  IntervalEdit->setValue(3);
  Place(new QLabel(tr("Transition Speed:"), transition), "TransitionSpeedLabel", 22, 71);
  SpeedEdit = Place(new TIntSpinBox(kSpeedMin, kSpeedMax, transition), "SpeedEdit", 140, 67);
  SpeedEdit->resize(57, kEditHeight);
  SpeedEdit->setValue(4);

  QGroupBox* sequence = Group(this, tr("Image Sequence"), "ImageSequenceGroup", {252, 15, 121, 74});
  // Radio buttons are exclusive only among siblings, so the sequence pair and the size trio, each
  // in its own group box, are chosen independently.
  NormalizeRadio = Place(new QRadioButton(tr("Normalize"), sequence), "NormalizeRadio", 8, 20);
  RandomizeRadio = Place(new QRadioButton(tr("Shuffle"), sequence), "RandomizeRadio", 8, 40);

  QGroupBox* size = Group(this, tr("Image Size"), "ImageSizeGroup", {252, 79, 121, 80});
  OptimizationRadio = Place(new QRadioButton(tr("Optimization"), size), "OptimizationRadio", 8, 20);
  OriginalRadio = Place(new QRadioButton(tr("Original Size"), size), "OriginalRadio", 8, 38);
  StretchRadio = Place(new QRadioButton(tr("Stretch to Screen"), size), "StretchRadio", 8, 56);

  // Two rows of boxes below the transition group, 15 pixels apart, as in the resource script.
  PlayMusicCheck = Place(new QCheckBox(tr("Play background music"), this), "PlayMusicCheck", 24, 112);
  CaptionCheck = Place(new QCheckBox(tr("Show Image Caption"), this), "CaptionCheck", 24, 127);
  for (QCheckBox* box : {PlayMusicCheck, CaptionCheck})
    box->resize(box->width(), std::min(box->height(), 15));
  // The caption template follows the caption box on its row, from its measured text to the
  // size group; empty, the file title is the caption, which the grey placeholder names.
  CaptionTemplateEdit = new QLineEdit(this);
  CaptionTemplateEdit->setObjectName(QStringLiteral("CaptionTemplateEdit"));
  CaptionTemplateEdit->setPlaceholderText(QStringLiteral("%name%"));
  CaptionTemplateEdit->setToolTip(
      tr("Caption of a picture without one of its own: %name% (file name), %folder% (folder name), "
         "%date% (when the photo was taken, else the file's date)"));
  // Starts 7 pixels right of the caption box. For example, a box ending at x 140 puts the edit at
  // 147, with width 246 - 147 = 99.
  const int left = CaptionCheck->geometry().right() + 7;
  const int height = std::max(CaptionTemplateEdit->fontMetrics().height() + 2, 15);
  // Centred on the 15-pixel row. With the caption box at y 127, a font 13 high gives height 15 and
  // top 127; a font 17 high gives height 19 and top 127 - 2 = 125.
  CaptionTemplateEdit->setGeometry(left, CaptionCheck->y() + (15 - height) / 2, kCaptionTemplateRight - left, height);
}

void TOptionsPage::ApplyControls(const TDialogControls& c) {
  // All three size buttons are cleared first, so a size outside 0..2 leaves none ticked.
  const std::array<QRadioButton*, 3> sizes = {OptimizationRadio, OriginalRadio, StretchRadio};
  for (QRadioButton* radio : sizes) {
    // A checked auto-exclusive button ignores setChecked(false), so exclusivity is switched off
    // while all three are cleared and one is set.
    radio->setAutoExclusive(false);
    radio->setChecked(false);
  }
  if (c.ImageSize != TImageSizeChoice::None) sizes[static_cast<std::size_t>(c.ImageSize)]->setChecked(true);
  for (QRadioButton* radio : sizes) radio->setAutoExclusive(true);

  // Both buttons are set explicitly, so exactly one of the pair ends up ticked.
  NormalizeRadio->setChecked(!c.Shuffle);
  RandomizeRadio->setChecked(c.Shuffle);
  BackcolorCb->SetSelected(c.BackgroundColor);
  IntervalEdit->setValue(c.Interval);
  SpeedEdit->setValue(c.Speed);
  PlayMusicCheck->setVisible(c.PlayMusicVisible);
  // A hidden box keeps its earlier tick, and ReadControls still reports it.
  if (c.PlayMusicVisible) PlayMusicCheck->setChecked(c.PlayMusicChecked);
  CaptionCheck->setVisible(c.CaptionVisible);
  if (c.CaptionVisible) CaptionCheck->setChecked(c.CaptionChecked);
  CaptionTemplateEdit->setVisible(c.CaptionVisible);
  // The template text is loaded even when the caption row is hidden.
  CaptionTemplateEdit->setText(QString::fromStdString(c.CaptionTemplate));
  CaptionTemplateEdit->setCursorPosition(0);  // its start shows, however long it is
}

void TOptionsPage::ReadControls(TDialogControls& c) const {
  // Text still being typed in a spin box is turned into its value before value() is read; without
  // this, the earlier value would be stored.
  IntervalEdit->interpretText();
  SpeedEdit->interpretText();
  c.BackgroundColor = BackcolorCb->Selected();
  c.Interval = IntervalEdit->value();
  c.Speed = SpeedEdit->value();
  c.ImageSize = ImageSizeFromButtons(OptimizationRadio->isChecked(), OriginalRadio->isChecked(),
                                     StretchRadio->isChecked());
  c.Shuffle = RandomizeRadio->isChecked();
  c.PlayMusicChecked = PlayMusicCheck->isChecked();
  c.CaptionChecked = CaptionCheck->isChecked();
  c.CaptionTemplate = CaptionTemplateEdit->text().toStdString();
}

}  // namespace plume
