#pragma once
// A window of the full-screen show on one more monitor: frameless, above all other windows,
// covering that monitor, with a slide show of its own, or only in the background colour
// when the show keeps to the primary monitor.
#include <QWidget>
#include <memory>

#include "shells/qt/saver/QtSlideShowWindow.h"

class QScreen;

namespace plume {

class TMonitorWindow : public QWidget {
  Q_OBJECT

 public:
  TMonitorWindow(QScreen& screen, bool withSlideShow, QColor fill);

  QScreen* Screen() const { return screen(); }
  // The window its slide show runs in; nullptr for a window that only covers its monitor.
  SlideShowWindow* SlideShow() { return slideShow_.get(); }
  // Shows it over its whole monitor.
  void ShowOnMonitor();

 private:
  std::unique_ptr<QtSlideShowWindow> slideShow_;
};

}  // namespace plume
