#pragma once
// A label that can act as a link: when it has a target it shows the hand cursor and reports
// a click with the left button.
#include <QLabel>
#include <QString>

namespace plume {

class TLinkLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TLinkLabel(QWidget* parent = nullptr);

  // What a click opens; empty: the label is plain text.
  void SetTarget(const QString& target);
  const QString& Target() const { return target_; }
  // Shows the hand cursor and reports clicks even before a target is set.
  void SetLinkLook(bool link);

 signals:
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString target_;
  bool link_ = false;
};

}  // namespace plume
