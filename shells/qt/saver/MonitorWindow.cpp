#include "shells/qt/saver/MonitorWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace plume {

TMonitor MonitorOf(const QScreen* screen) {
  if (screen == nullptr) return {};
  const QList<QScreen*> screens = QGuiApplication::screens();
  const QRect g = screen->geometry();
  // Screens that are no siblings lie on desktops of their own (X screens).
  const QList<QScreen*> siblings = screen->virtualSiblings();
  const auto desktop = static_cast<int32_t>(screens.indexOf(siblings.isEmpty() ? screen : siblings.front()));
  return {Rect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height()),
          screen == QGuiApplication::primaryScreen(), desktop};
}

QScreen* ScreenOf(const TMonitor& monitor) {
  for (QScreen* screen : QGuiApplication::screens()) {
    const TMonitor m = MonitorOf(screen);
    if (m.Area == monitor.Area && m.Desktop == monitor.Desktop) return screen;
  }
  return nullptr;
}

std::vector<TMonitor> SystemMonitors() {
  std::vector<TMonitor> monitors;
  for (QScreen* screen : QGuiApplication::screens()) monitors.push_back(MonitorOf(screen));
  return monitors;
}

TMonitorWindow::TMonitorWindow(QScreen& screen, const TFleetLook& look)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  // An X window manager puts a new full-screen window on the monitor it likes (a tiling one,
  // on the focused output, over the main window); past it, the window stands where it is put.
  // The main window's input grab takes this window's input too.
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    setWindowFlags(windowFlags() | Qt::X11BypassWindowManagerHint);
  setWindowTitle(QStringLiteral("Screen Show"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(look.Red, look.Green, look.Blue));
  setPalette(palette);
  setAutoFillBackground(true);
  setMouseTracking(true);
  // The monitor is chosen before the window exists: on Wayland only the full-screen request
  // on that output places it.
  setScreen(&screen);
  setGeometry(screen.geometry());
  if (look.SlideShow) slideShow_ = std::make_unique<QtSlideShowWindow>(*this);
}

void TMonitorWindow::Show() {
  if (QScreen* on = screen()) setGeometry(on->geometry());
  showFullScreen();
}

}  // namespace plume
