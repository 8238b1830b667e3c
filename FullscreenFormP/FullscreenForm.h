#pragma once
// The window of a full-screen run: frameless, above all other windows, black, covering the
// screen; owns the slide show and ends the run on the input its settings name.
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "FullscreenFormP/ExitRules.h"
#include "FullscreenFormP/QtSlideShowWindow.h"

namespace plume {

class TRunPlumescreen;

// How many more mouse moves are tolerated before a move ends the saver; reset to
// kMouseMoveAllowance at creation, on every MouseTimer tick and after every close attempt.
extern int32_t MouseMoveCount;

// Tells the desktop that a saver starts or stops running (nothing to tell on X11) and hides
// or shows the cursor once when `changeCursor` is set.
void SetSaverRunning(bool starting, bool changeCursor);

class TFullscreenForm : public QWidget {
  Q_OBJECT

 public:
  // Reads SaverSetting and its lists, and HandedWindow; the caller shows the form.
  explicit TFullscreenForm(QWidget* parent = nullptr);
  ~TFullscreenForm() override;

  TRunPlumescreen* Runner() const { return FRunner.get(); }
  // The X11 window to give the focus back from: the form's own.
  uint64_t WindowId() const;

  QTimer MouseTimer;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MouseTimerTimer();
  void FormClose();
  void FormCreate();
  void FormShow();
  // Returns true when the event is to be kept from its window.
  bool ApplicationEvents1Message(QEvent* event);
  // The input an event stands for; a key release may stand for a press that was lost.
  SaverInput ReadInput(const QEvent* event);
  void TryCloseSaver();
  void StartMusic();
  // Takes the keyboard and the pointer so that input reaches the saver whatever window
  // had the focus; retried until the window is viewable.
  void GrabInput();
  void ReleaseInput();

  // Follows the size of a window handed over by a screen-saver daemon; ends the run once
  // that window is gone.
  void WatchHandedWindow();

  // A window a screen-saver daemon handed over to draw into (0: our own full-screen
  // window). The daemon then owns input, the cursor and the password.
  uint64_t handedWindow_ = 0;
  QTimer handedWatch_;
  ExitSettings exitSettings_;
  KeyPressMemory keys_;
  QElapsedTimer shownFor_;
  QtSlideShowWindow slideShowWindow_{*this};
  std::unique_ptr<TRunPlumescreen> FRunner;
  QTimer grabRetry_;
  int grabAttempts_ = 0;
  bool keyboardGrabbed_ = false;
  bool pointerGrabbed_ = false;
  bool closed_ = false;
};

}  // namespace plume
