/*
 * Builds a colour swatch icon for each record value and keeps the value as the item's data under
 * Qt::UserRole, which SetSelected searches and Selected reads back.
 */
#include "shells/qt/dialog/ColorBox.h"

#include <QPainter>
#include <QPixmap>

namespace plume {

namespace {
constexpr QSize kSwatchSize(34, 11);
constexpr int kValueRole = Qt::UserRole;
}  // namespace

QColor ColorFromBgr(int32_t value) {
  const uint32_t bits = ColorBgrOf(value);
  // The low byte is red, the next green, the third blue: bits 0x00FF0000 give pure blue.
  return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                static_cast<int>((bits >> 16) & 0xFF));
}

TColorBox::TColorBox(QWidget* parent) : QComboBox(parent) {
  setIconSize(kSwatchSize);
  for (int32_t value : kStandardColors) AddSwatch(value);
  setCurrentIndex(0);
}

void TColorBox::AddSwatch(int32_t value) {
  QPixmap swatch(kSwatchSize);
  swatch.fill(ColorFromBgr(value));
  QPainter painter(&swatch);
  painter.setPen(QColor(0x8F, 0x8F, 0x8F));
  painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
  painter.end();
  addItem(QIcon(swatch), QString(), QVariant::fromValue(value));
}

void TColorBox::SetSelected(int32_t value) {
  int index = findData(QVariant::fromValue(value), kValueRole);
  if (index < 0) {
    AddSwatch(value);
    // A later call with the same value finds this appended swatch, so no duplicate is added.
    index = count() - 1;
  }
  setCurrentIndex(index);
}

int32_t TColorBox::Selected() const {
  const QVariant value = currentData(kValueRole);
  // With no current item the data is invalid and 0 comes back.
  return value.isValid() ? value.value<int32_t>() : 0;
}

}  // namespace plume
