#include "FullscreenFormP/FullscreenForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include "FullscreenFormP/CursorDisplay.h"
#include "FullscreenFormP/ForeignWindow.h"
#include "FullscreenFormP/RunPlumescreen.h"
#include "FullscreenFormP/SaverPassword.h"
#include "log/Log.h"
#include "music/MusicList.h"
#include "platform/Random.h"
#include "settings/SaverSetting.h"
#include "startup/RunMode.h"

namespace plume {

int32_t MouseMoveCount = kMouseMoveAllowance;

void SetSaverRunning(bool starting, bool changeCursor) {
  // X11 has no "a saver is running" state to set; only the cursor changes.
  if (changeCursor) ShowCursorRequest(!starting);
}

namespace {

constexpr int kGrabRetryMs = 50;
constexpr int kGrabAttempts = 100;  // five seconds of retries
constexpr int kHandedWatchMs = 250;

// Maps a platform event onto the inputs the exit rules know.
SaverInput ClassifyInput(const QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      return static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape ? SaverInput::EscKeyDown
                                                                           : SaverInput::KeyDown;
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
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), handedWindow_(HandedWindow) {
  setWindowTitle(QStringLiteral("Screen Show"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
  setMouseTracking(true);
  exitSettings_ = ExitSettingsFromRecord();

  MouseTimer.setInterval(kMouseTimerInterval);
  connect(&MouseTimer, &QTimer::timeout, this, &TFullscreenForm::MouseTimerTimer);
  MouseTimer.start();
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
    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
    setWindowState(Qt::WindowFullScreen);
    // Every event of the process passes here before its window sees it.
    qApp->installEventFilter(this);
  }
  FormCreate();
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
  if (!closed_) FormClose();
}

uint64_t TFullscreenForm::WindowId() const { return static_cast<uint64_t>(winId()); }

void TFullscreenForm::FormCreate() {
  ProgramRandom().Randomize();
  MouseMoveCount = kMouseMoveAllowance;
}

void TFullscreenForm::MouseTimerTimer() { MouseMoveCount = kMouseMoveAllowance; }

void TFullscreenForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show that the window system reports (un-minimising) is no new start.
  if (!event->spontaneous()) FormShow();
}

void TFullscreenForm::FormShow() {
  closed_ = false;
  shownFor_.start();
  if (testAttribute(Qt::WA_DontShowOnScreen)) return;
  const bool ownWindow = handedWindow_ == 0;
  SetSaverRunning(true, ownWindow && !SaverSetting.ShowCursor);
  if (!FRunner) {
    FRunner = std::make_unique<TRunPlumescreen>(slideShowWindow_, false);
  } else if (FRunner->FSurface) {
    FRunner->FSurface->Execute();
  }
  StartMusic();
  slideShowWindow_.UpdateSurface();
  if (!ownWindow) return;
  activateWindow();
  grabAttempts_ = 0;
  GrabInput();
}

void TFullscreenForm::StartMusic() {
  Mp3ThroughMediaPlayer = SaverSetting.MediaPlayerMp3;
  ::StartMusic(SaverSetting.PlayMusic, MusicList, SaverSetting.RandomMusic, SaverSetting.LoopMusic);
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
  if (done || ++grabAttempts_ >= kGrabAttempts || closed_)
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
  FormClose();
  QWidget::closeEvent(event);
}

void TFullscreenForm::FormClose() {
  if (closed_) return;
  closed_ = true;
  // The music goes first, so that nothing plays on while the show winds down.
  EndMusic();
  if (FRunner) {
    if (FRunner->FSurface) FRunner->FSurface->Stop();
    FRunner->FTimer->Stop();
  }
  ReleaseInput();
  SetSaverRunning(false, handedWindow_ == 0);
}

bool TFullscreenForm::eventFilter(QObject* watched, QEvent* event) {
  // Each input reaches the top-level window once before it is handed on to widgets (and
  // again to each parent a widget passes it to), so only the window's copy is judged.
  // Events the toolkit makes up itself are no user input.
  if (watched->isWindowType() && event->spontaneous() && ApplicationEvents1Message(event)) return true;
  return QWidget::eventFilter(watched, event);
}

SaverInput TFullscreenForm::ReadInput(const QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    keys_.Pressed(static_cast<const QKeyEvent*>(event)->nativeScanCode());
  } else if (event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (!key->isAutoRepeat() && keys_.ReleaseLostItsPress(key->nativeScanCode(), shownFor_.elapsed()))
      return key->key() == Qt::Key_Escape ? SaverInput::EscKeyDown : SaverInput::KeyDown;
  }
  return ClassifyInput(event);
}

bool TFullscreenForm::ApplicationEvents1Message(QEvent* event) {
  if (!isVisible() || closed_) return false;
  return CarryOutExit(DecideExit(exitSettings_, ReadInput(event)), MouseMoveCount, [this] { TryCloseSaver(); });
}

void TFullscreenForm::TryCloseSaver() {
  if (VerifySaverPassword(WindowId(), true, SystemPasswordServices())) close();
  MouseMoveCount = kMouseMoveAllowance;
}

}  // namespace plume
