#include "shells/qt/saver/FullscreenForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <cstddef>

#include "shells/qt/saver/CursorDisplay.h"
#include "shells/qt/saver/ForeignWindow.h"
#include "core/saver/SaverPassword.h"
#include "core/log/Log.h"
#include "core/settings/SaverSetting.h"
#include "core/entry/RunMode.h"
#include "shells/qt/QtShell.h"

namespace plume {

namespace {

constexpr int kGrabRetryMs = 50;
constexpr int kGrabAttempts = 100;  // five seconds of retries
constexpr int kHandedWatchMs = 250;

// Names the keys the session tells apart (the exit key, the keys that step the show).
SaverInput KeyInput(const QKeyEvent* key) {
  switch (key->key()) {
    case Qt::Key_Escape:
      return SaverInput::EscKeyDown;
    case Qt::Key_Right:
      return SaverInput::RightKeyDown;
    case Qt::Key_Left:
      return SaverInput::LeftKeyDown;
    case Qt::Key_Space:
      // A held space bar toggles the pause once.
      return key->isAutoRepeat() ? SaverInput::Other : SaverInput::SpaceKeyDown;
    default:
      return SaverInput::KeyDown;
  }
}

// Maps a platform event onto the inputs the session knows.
SaverInput ClassifyInput(const QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      return KeyInput(static_cast<const QKeyEvent*>(event));
    case QEvent::MouseMove:
      return SaverInput::MouseMove;
    case QEvent::MouseButtonPress: {
      const Qt::MouseButton b = static_cast<const QMouseEvent*>(event)->button();
      return (b == Qt::LeftButton || b == Qt::RightButton) ? SaverInput::LeftOrRightButton : SaverInput::Other;
    }
    default:
      return SaverInput::Other;
  }
}

}  // namespace

TFullscreenForm::TFullscreenForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      handedWindow_(HandedWindow),
      monitorMode_(MonitorModeOf(SaverSetting.Monitors)),
      fleet_(*this, FleetLookOf(monitorMode_, SaverSetting.BackgroundColor)),
      pictures_(SaverPictures(SaverSetting, monitorMode_, SettingsFileName)),
      session_(*this, SaverSetting, *pictures_, SlideShowPictureOptions(SaverSetting, false)) {
  setWindowTitle(QStringLiteral("Screen Show"));
  AttachQtShell();
  setAttribute(Qt::WA_DeleteOnClose, false);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
  setMouseTracking(true);

  grabRetry_.setInterval(kGrabRetryMs);
  connect(&grabRetry_, &QTimer::timeout, this, &TFullscreenForm::GrabInput);

  if (handedWindow_ != 0) {
    if (EmbedInto(*this, handedWindow_)) {
      handedWatch_.setInterval(kHandedWatchMs);
      connect(&handedWatch_, &QTimer::timeout, this, &TFullscreenForm::WatchHandedWindow);
      handedWatch_.start();
    } else {
      // The window we were given does not exist: nowhere to draw, nothing to do.
      Log("display lost: no window ", std::to_string(handedWindow_), " to draw into");
      setAttribute(Qt::WA_DontShowOnScreen);
      QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    }
  } else {
    fleet_.Cover(SystemMonitors());
    setWindowState(Qt::WindowFullScreen);
    connect(qApp, &QGuiApplication::screenAdded, this, &TFullscreenForm::MonitorsChanged);
    connect(qApp, &QGuiApplication::screenRemoved, this, &TFullscreenForm::MonitorsChanged);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &TFullscreenForm::MonitorsChanged);
    // Every event of the process passes here before its window sees it.
    qApp->installEventFilter(this);
  }
}

std::unique_ptr<FleetWindow> TFullscreenForm::MakeWindow(const TMonitor& monitor, const TFleetLook& look) {
  QScreen* on = ScreenOf(monitor);
  return on != nullptr ? std::make_unique<TMonitorWindow>(*on, look) : nullptr;
}

void TFullscreenForm::MoveMainWindow(const TMonitor& monitor) {
  QScreen* primary = ScreenOf(monitor);
  if (primary != nullptr && (screen() != primary || geometry() != primary->geometry())) {
    setScreen(primary);
    setGeometry(primary->geometry());
  }
}

std::vector<SlideShowWindow*> TFullscreenForm::ShowWindows() { return fleet_.SlideShows(slideShowWindow_); }

void TFullscreenForm::MonitorsChanged() {
  if (session_.Running()) fleet_.Follow(SystemMonitors());
}

void TFullscreenForm::WatchHandedWindow() {
  const auto size = QueryWindowSize(handedWindow_);
  if (!size) {
    Log("display lost: the window ", std::to_string(handedWindow_), " that the saver drew into is gone");
    handedWatch_.stop();
    close();
    QCoreApplication::quit();
    return;
  }
  if (size->Width != width() || size->Height != height()) setGeometry(0, 0, size->Width, size->Height);
}

TFullscreenForm::~TFullscreenForm() {
  if (qApp) qApp->removeEventFilter(this);
  session_.Close();
}

uint64_t TFullscreenForm::WindowId() const { return static_cast<uint64_t>(winId()); }

const PasswordServices& TFullscreenForm::Passwords() const {
  static const PasswordServices services = SystemPasswordServices([](bool show) { ShowCursorRequest(show); });
  return services;
}

void TFullscreenForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show that the window system reports (un-minimising) is no new start.
  if (event->spontaneous()) return;
  shownFor_.start();
  if (testAttribute(Qt::WA_DontShowOnScreen)) return;
  fleet_.ShowAll();
  session_.Start();
}

void TFullscreenForm::TakeInput() {
  activateWindow();
  grabAttempts_ = 0;
  GrabInput();
}

void TFullscreenForm::GrabInput() {
  // Only a real window system has input to take; the offscreen platform has none.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  QWindow* window = windowHandle();
  if (window && isVisible()) {
    if (!keyboardGrabbed_) keyboardGrabbed_ = window->setKeyboardGrabEnabled(true);
    if (!pointerGrabbed_) pointerGrabbed_ = window->setMouseGrabEnabled(true);
  }
  const bool done = keyboardGrabbed_ && pointerGrabbed_;
  if (done || ++grabAttempts_ >= kGrabAttempts || !session_.Running())
    grabRetry_.stop();
  else if (!grabRetry_.isActive())
    grabRetry_.start();
}

void TFullscreenForm::ReleaseInput() {
  grabRetry_.stop();
  if (QWindow* window = windowHandle()) {
    if (keyboardGrabbed_) window->setKeyboardGrabEnabled(false);
    if (pointerGrabbed_) window->setMouseGrabEnabled(false);
  }
  keyboardGrabbed_ = pointerGrabbed_ = false;
}

void TFullscreenForm::closeEvent(QCloseEvent* event) {
  session_.Close();
  fleet_.HideAll();
  QWidget::closeEvent(event);
}

bool TFullscreenForm::eventFilter(QObject* watched, QEvent* event) {
  // Each input reaches the top-level window once before it is handed on to widgets (and
  // again to each parent a widget passes it to), so only the window's copy is judged.
  // Events the toolkit makes up itself are no user input.
  if (watched->isWindowType() && event->spontaneous() && isVisible() && session_.Input(ReadInput(event))) return true;
  return QWidget::eventFilter(watched, event);
}

SaverInput TFullscreenForm::ReadInput(const QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    keys_.Pressed(static_cast<const QKeyEvent*>(event)->nativeScanCode());
  } else if (event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (!key->isAutoRepeat() && keys_.ReleaseLostItsPress(key->nativeScanCode(), shownFor_.elapsed()))
      return KeyInput(key);
  }
  return ClassifyInput(event);
}

}  // namespace plume
