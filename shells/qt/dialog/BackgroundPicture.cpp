/*
 * Paints the dialog's background picture, or the button colour when the pixmap is null, and turns
 * presses, moves and releases on it into window moves through TWindowDrag. Each move shifts the
 * top-level window by the offset drag_ reports.
 */
#include "shells/qt/dialog/BackgroundPicture.h"

#include <QMouseEvent>
#include <QPainter>

namespace plume {

TBackgroundPicture::TBackgroundPicture(const QPixmap& picture, QWidget* parent)
    : QWidget(parent), picture_(picture) {}

void TBackgroundPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (picture_.isNull())
    painter.fillRect(rect(), palette().button());
  else
    painter.drawPixmap(rect(), picture_);
}

void TBackgroundPicture::mousePressEvent(QMouseEvent* event) {
  DragStart(event->position().toPoint());
  event->accept();
}

void TBackgroundPicture::mouseMoveEvent(QMouseEvent* event) {
  DragMove(event->position().toPoint());
  event->accept();
}

void TBackgroundPicture::mouseReleaseEvent(QMouseEvent* event) {
  DragEnd();
  event->accept();
}

void TBackgroundPicture::DragStart(QPoint at) { drag_.Down(at.x(), at.y()); }

void TBackgroundPicture::DragMove(QPoint at) {
  // A move with no press before it, or after the release, does nothing; the window only follows
  // between Down and Up.
  if (!drag_.Dragging()) return;
  const TWindowDrag::TOffset by = drag_.Move(at.x(), at.y());
  window()->move(window()->pos() + QPoint(by.Dx, by.Dy));
}

void TBackgroundPicture::DragEnd() { drag_.Up(); }

}  // namespace plume
