#include "shells/qt/saver/MonitorWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace plume {

TMonitorWindow::TMonitorWindow(QScreen& screen, bool withSlideShow, QColor fill)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  // An X window manager puts a new full-screen window on the monitor it likes (a tiling one,
  // on the focused output, over the main window); past it, the window stands where it is put.
  // The main window's input grab takes this window's input too.
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    setWindowFlags(windowFlags() | Qt::X11BypassWindowManagerHint);
  setWindowTitle(QStringLiteral("Screen Show"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, fill);
  setPalette(palette);
  setAutoFillBackground(true);
  setMouseTracking(true);
  // The monitor is chosen before the window exists: on Wayland only the full-screen request
  // on that output places it.
  setScreen(&screen);
  setGeometry(screen.geometry());
  if (withSlideShow) slideShow_ = std::make_unique<QtSlideShowWindow>(*this);
}

void TMonitorWindow::ShowOnMonitor() {
  if (QScreen* on = screen()) setGeometry(on->geometry());
  showFullScreen();
}

}  // namespace plume
