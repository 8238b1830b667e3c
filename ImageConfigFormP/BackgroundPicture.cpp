#include "ImageConfigFormP/BackgroundPicture.h"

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

void TBackgroundPicture::Image1MouseDown(QPoint at) {
  dragging_ = true;
  dragStart_ = at;
}

void TBackgroundPicture::Image1MouseMove(QPoint at) {
  if (!dragging_) return;
  // The picture moves with the window, so the offset from the press point is the distance
  // the mouse travelled since the last move.
  window()->move(window()->pos() + (at - dragStart_));
}

void TBackgroundPicture::Image1MouseUp() { dragging_ = false; }

}  // namespace plume
