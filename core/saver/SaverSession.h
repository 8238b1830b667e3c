#pragma once
// The life cycle of a full-screen show, the same on every shell: the show's windows (made by
// the shell), a slide show in each, the music (once, however many windows), the system's
// "a saver is running" flag and the cursor, the exit decision with its mouse-move
// allowance, the password step, and the order of the teardown. The shells only make
// windows, paint them, and forward input.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/saver/ExitRules.h"
#include "core/saver/PictureListSource.h"
#include "core/saver/RunPlumescreen.h"
#include "core/saver/SaverPassword.h"
#include "core/saver/ShowMonitors.h"

namespace plume {

class SlideShowWindow;
class Surface;

// The pictures of a full-screen show of `setting`, the record the program loaded, shared by
// the show's monitors as `mode` says. Shuffled pictures of folders (RandomImage and
// AllPictureFolders on) come from the photo library's index of the settings file
// `settingsFile`, walked in the background while the show runs; its round is kept in the
// index and shared there with the other copies a screen-saver daemon runs. Otherwise the
// picture list as the background listing fills it, its shuffled round kept in the user's
// state folder (one file per settings file).
std::unique_ptr<PictureSource> SaverPictures(const TSaverSetting& setting, TMonitorMode mode,
                                             const std::string& settingsFile);

// What a shell does for a session.
class SaverHost {
 public:
  virtual ~SaverHost() = default;
  // The windows the show covers, each with the surface window its slide show runs in: one
  // per monitor the show uses, or the one window a screen-saver daemon handed over. Asked
  // once, when the show first starts; they live as long as the session.
  virtual std::vector<SlideShowWindow*> ShowWindows() = 0;
  // False when the show draws into a window a daemon handed over: the daemon then owns the
  // input, the cursor and the password.
  virtual bool OwnsWindows() const = 0;
  // Brings the saver's own windows to the front and takes the keyboard and the pointer.
  virtual void TakeInput() = 0;
  virtual void ReleaseInput() = 0;
  // The system's "a screen saver is running" state (Windows); nothing to set elsewhere.
  virtual void MarkSaverRunning(bool running) = 0;
  // The window a password prompt is shown over.
  virtual uint64_t PromptWindow() const = 0;
  virtual const PasswordServices& Passwords() const = 0;
  // Closes every window of the show and ends the run; the session's Close follows from it.
  virtual void CloseWindows() = 0;
};

// The session's own services, replaced in tests.
struct SessionServices {
  // Starts the background music of the loaded settings; ends it.
  std::function<void()> startMusic;
  std::function<void()> endMusic;
  // The timers of the slide shows and of the mouse-move allowance.
  TRunPlumescreen::TimerMaker makeTimer = MakeMainThreadTimer;
  // Given each slide show's surface once it is made, before its first picture: a measuring
  // build sets its watcher on it (nothing in the shipped programs).
  std::function<void(Surface&)> surfaceMade;

  // The music of `setting` (which outlives the services), through the music list; the
  // surfaces to whatever WatchSessionSurfaces set.
  static SessionServices Standard(const TSaverSetting& setting);
};

// The surfaceMade of the standard services from now on: a measuring build's way to every
// surface of its show, set before the show's windows are made.
void WatchSessionSurfaces(std::function<void(Surface&)> surfaceMade);

class SaverSession {
 public:
  // Reads the exit settings of `setting`; nothing shows yet. Every window's slide show reads
  // `setting`, takes its pictures from `pictures` (which says how the shows of several windows
  // share them) and gives its surface `options`. `setting` and `pictures` outlive the session.
  SaverSession(SaverHost& host, const TSaverSetting& setting, PictureSource& pictures, TPictureOptions options,
               SessionServices services);
  // The same with the standard services of `setting`.
  SaverSession(SaverHost& host, const TSaverSetting& setting, PictureSource& pictures, TPictureOptions options);
  ~SaverSession();
  SaverSession(const SaverSession&) = delete;
  SaverSession& operator=(const SaverSession&) = delete;

  // The show's windows have been shown: the flag and cursor, a slide show in every window
  // (or the stopped ones resumed), the music, and the input.
  void Start();
  // One input from any window of the show, already mapped by the shell; true when it is to
  // be kept from its window. A key that steps the show (DecideStep) steps every slide show
  // and is kept; anything else goes to the exit rules. Inputs before Start or after Close
  // pass untouched.
  bool Input(SaverInput input);
  // Ends the show: the music first, so that nothing plays while it winds down, then every
  // slide show, the input, and the flag and cursor. Once; the host's closing of its windows
  // calls it, and so does destruction.
  void Close();

  // A monitor came during the show: its window gets a slide show of its own at once (or at
  // Start, before the show runs).
  void AddWindow(SlideShowWindow& window);
  // A monitor went away: its slide show ends, before the host destroys its window.
  void RemoveWindow(SlideShowWindow& window);

  bool Running() const { return running_; }
  size_t SlideShowCount() const { return shows_.size(); }
  // The slide show in `window`; nullptr when it has none.
  TRunPlumescreen* SlideShowIn(const SlideShowWindow& window) const;

  // How many more mouse moves are tolerated before a move ends the saver; reset to
  // kMouseMoveAllowance when a show starts, every kMouseTimerInterval, and after every close
  // attempt. One count for all of the show's windows.
  int32_t MouseMoveCount = kMouseMoveAllowance;

 private:
  void TryCloseSaver();
  void StartSlideShow(SlideShowWindow& window);

  struct Show {
    SlideShowWindow* Window;
    std::unique_ptr<TRunPlumescreen> Driver;
  };

  SaverHost& host_;
  const TSaverSetting& setting_;
  PictureSource& pictures_;
  TPictureOptions options_;
  SessionServices services_;
  ExitSettings exitSettings_;
  bool stepKeys_ = false;
  std::unique_ptr<MainThreadTimer> mouseTimer_;
  std::vector<Show> shows_;
  size_t nextShow_ = 0;  // the source's number for the next slide show
  bool running_ = false;
  bool cursorHidden_ = false;
};

}  // namespace plume
