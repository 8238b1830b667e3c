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
  Image1MouseDown(event->position().toPoint());
  event->accept();
}

void TBackgroundPicture::mouseMoveEvent(QMouseEvent* event) {
  Image1MouseMove(event->position().toPoint());
  event->accept();
}

void TBackgroundPicture::mouseReleaseEvent(QMouseEvent* event) {
  Image1MouseUp();
  event->accept();
}

void TBackgroundPicture::Image1MouseDown(QPoint at) { drag_.Down(at.x(), at.y()); }

void TBackgroundPicture::Image1MouseMove(QPoint at) {
  if (!drag_.Dragging()) return;
  const TWindowDrag::TOffset by = drag_.Move(at.x(), at.y());
  window()->move(window()->pos() + QPoint(by.Dx, by.Dy));
}

void TBackgroundPicture::Image1MouseUp() { drag_.Up(); }

}  // namespace plume
