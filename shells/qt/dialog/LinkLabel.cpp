/*
 * Clicked is emitted only with the link look, and only for a left press followed by a left release
 * inside the label; anything else gets QLabel's own handling.
 */
#include "shells/qt/dialog/LinkLabel.h"

#include <QMouseEvent>

namespace plume {

TLinkLabel::TLinkLabel(QWidget* parent) : QLabel(parent) {}

void TLinkLabel::SetLinkLook(bool link) {
  link_ = link;
  if (link)
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
}

void TLinkLabel::mousePressEvent(QMouseEvent* event) {
  if (link_ && event->button() == Qt::LeftButton) {
    // Accepting the press makes this label the receiver of the matching release.
    event->accept();
    return;
  }
  QLabel::mousePressEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (link_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    event->accept();
    emit Clicked();
    return;
  }
  QLabel::mouseReleaseEvent(event);
}

}  // namespace plume
