#pragma once
// The dialog's background picture. It covers the whole client area, so a press anywhere
// outside a control lands here, and dragging with any mouse button moves the window.
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include "core/dialog/DialogMapping.h"

namespace plume {

class TBackgroundPicture : public QWidget {
  Q_OBJECT

 public:
  TBackgroundPicture(const QPixmap& picture, QWidget* parent);

  bool Dragging() const { return drag_.Dragging(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void DragStart(QPoint at);
  void DragMove(QPoint at);
  void DragEnd();

  QPixmap picture_;
  TWindowDrag drag_;
};

}  // namespace plume
