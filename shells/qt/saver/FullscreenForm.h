#pragma once
// The window of a full-screen run: frameless, above all other windows, black, covering the
// primary monitor (with one more window on each other monitor), or drawing into a window a
// screen-saver daemon handed over. The show itself (its slide shows, music, exit and
// teardown) is the core's saver session; the windows show it, the form maps the input of
// all of them and closes them when the session says so.
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "core/saver/ExitRules.h"
#include "core/saver/SaverSession.h"
#include "shells/qt/saver/MonitorWindow.h"
#include "shells/qt/saver/QtSlideShowWindow.h"

namespace plume {

class TFullscreenForm : public QWidget, private SaverHost, private FleetHost {
  Q_OBJECT

 public:
  // Reads SaverSetting and its lists, and HandedWindow; the caller shows the form.
  explicit TFullscreenForm(QWidget* parent = nullptr);
  ~TFullscreenForm() override;

  SaverSession& Session() { return session_; }
  // The X11 window to give the focus back from: the form's own.
  uint64_t WindowId() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The saver host: this window, and one on each other monitor.
  std::vector<SlideShowWindow*> ShowWindows() override;
  bool OwnsWindows() const override { return handedWindow_ == 0; }
  void TakeInput() override;
  void ReleaseInput() override;
  void MarkSaverRunning(bool) override {}  // X11 and Wayland have no such state
  uint64_t PromptWindow() const override { return WindowId(); }
  const PasswordServices& Passwords() const override;
  void CloseWindows() override { close(); }

  // The fleet's host: this window covers the primary monitor, a TMonitorWindow each other one.
  std::unique_ptr<FleetWindow> MakeWindow(const TMonitor& monitor, const TFleetLook& look) override;
  TMonitor MainMonitor() const override { return MonitorOf(screen()); }
  void MoveMainWindow(const TMonitor& monitor) override;
  void SlideShowAdded(SlideShowWindow& show) override { session_.AddWindow(show); }
  void SlideShowRemoved(SlideShowWindow& show) override { session_.RemoveWindow(show); }
  // Follows the monitors while the show runs.
  void MonitorsChanged();

  // The input an event stands for; a key release may stand for a press that was lost.
  SaverInput ReadInput(const QEvent* event);
  // Takes the keyboard and the pointer so that input reaches the saver whatever window
  // had the focus; retried until the window is viewable.
  void GrabInput();

  // Follows the size of a window handed over by a screen-saver daemon; ends the run once
  // that window is gone.
  void WatchHandedWindow();

  // A window a screen-saver daemon handed over to draw into (0: our own full-screen
  // window). The daemon then owns input, the cursor and the password.
  uint64_t handedWindow_ = 0;
  QTimer handedWatch_;
  KeyPressMemory keys_;
  QElapsedTimer shownFor_;
  QtSlideShowWindow slideShowWindow_{*this};
  TMonitorMode monitorMode_;
  MonitorFleet fleet_;  // the windows on the other monitors
  // The pictures of the show, outliving the session that takes from them.
  std::unique_ptr<PictureSource> pictures_;
  // Goes before the windows that hold its slide shows' surfaces.
  SaverSession session_;
  QTimer grabRetry_;
  int grabAttempts_ = 0;
  bool keyboardGrabbed_ = false;
  bool pointerGrabbed_ = false;
};

}  // namespace plume
