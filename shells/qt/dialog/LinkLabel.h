#pragma once
// A label that can act as a link: with the link look it shows the hand cursor and reports a
// click with the left button (what the click opens is the dialog's to decide).
#include <QLabel>

namespace plume {

class TLinkLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TLinkLabel(QWidget* parent = nullptr);

  // Shows the hand cursor and reports clicks.
  void SetLinkLook(bool link);

 signals:
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool link_ = false;
};

}  // namespace plume
