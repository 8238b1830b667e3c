#pragma once
// The slide-show driver: puts the picture surface into its window, copies the settings onto
// it, and on each tick of its timer loads the next picture of its source and starts a
// transition to it. A picture on a network share is read off the main thread (PictureReads):
// a tick waits for it only a moment, tries another picture beside it while it is slow to come,
// and gives it up after ReadSeconds. Local pictures are loaded as they are shown. The next
// tick falls ImageInterval seconds after that transition has completed; with PanZoom on, the picture slowly zooms and drifts meanwhile, on a second timer.
// Plain C++: the window comes in through SlideShowWindow, the tick from a main-thread timer,
// the settings, the pictures and the surface's options from whoever starts the show.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/library/PictureSource.h"
#include "core/saver/PictureReads.h"
#include "core/settings/SaverSetting.h"
#include "core/surface/PictureSurface.h"
#include "platform/MainThreadTimer.h"

namespace plume {

class SlideShowWindow;

// The surface's options for the slide shows of `setting`: its caption, fitting, background
// (the background picture loaded here, once for every show) and transparency; for a preview
// window when `preview`.
TPictureOptions SlideShowPictureOptions(const TSaverSetting& setting, bool preview);

class TRunPlumescreen {
 public:
  // Makes the timers the driver ticks on; the platform's own unless a test hands one in.
  using TimerMaker = std::function<std::unique_ptr<MainThreadTimer>(std::function<void()> onTimeout, bool singleShot)>;

  // Has `window` make the surface covering it, with `options`, and arms the first tick
  // (100 ms). The show reads `setting` and takes its pictures from `pictures` as show number
  // `show` among those sharing it; both outlive the driver. A preview is one whose options say so.
  TRunPlumescreen(SlideShowWindow& window, const TSaverSetting& setting, PictureSource& pictures,
                  TPictureOptions options, const TimerMaker& makeTimer = MakeMainThreadTimer, size_t show = 0);
  ~TRunPlumescreen();
  TRunPlumescreen(const TRunPlumescreen&) = delete;
  TRunPlumescreen& operator=(const TRunPlumescreen&) = delete;

  PictureSurface* FSurface = nullptr;  // owned by the window; null if it could not be made
  std::unique_ptr<MainThreadTimer> FTimer;
  // With PanZoom on: the frames of the held picture's pan and zoom, at the transition pace.
  std::unique_ptr<MainThreadTimer> FPanTimer;
  std::string FCurrentFile;
  int32_t FCurrentIndex = -1;
  bool FPreview = false;
  bool FFirstTick = true;

  // Stops the show where it is: the transition under way and the next tick. Resume goes on.
  void Stop();
  void Resume();

  // The keys that step the show. StepForward shows the next picture now, with its
  // transition (after steps back, the pictures shown since, again). StepBack shows the
  // picture shown before the current one, as far back as the history goes. TogglePause holds
  // the timer (the picture stays until a step or another toggle) or lets it go again, and
  // shows the pause mark for kMarkMs.
  void StepForward();
  void StepBack();
  void TogglePause();
  bool Paused() const { return paused_; }
  // The pictures shown, oldest first, as far back as a step back may go.
  static constexpr size_t kHistoryLength = 100;
  static constexpr int kMarkMs = 1500;

  // Reads the pictures' files that `onShare` names as on a share with `read` from now on (a
  // test's disk).
  void ReadPicturesWith(PictureReads::ReadFn read, PictureReads::ShareFn onShare);

  // How long a tick waits for the pictures it drew before it draws another to read beside
  // them, how long it waits in all, and how soon it ticks again while the reads go on.
  static constexpr int kReadPatienceMs = 50;
  static constexpr int kFirstReadPatienceMs = 20;  // while the screen is still empty
  static constexpr int kReadWaitMs = 150;
  static constexpr int kReadPollMs = 50;
  // Pictures read at once for one tick.
  static constexpr size_t kMostReads = 8;

  void ApplySettings();
  void TimerTick();
  // Loads the next picture into the surface; false while its file is still being read (the
  // timer then ticks again soon).
  bool NextPicture();
  void ShowPicture();
  void TransitionDone();
  bool SplashDue();
  // The caption of FCurrentFile, empty when captions are not shown.
  std::string UpdateCaption();
  void LoadScrambled(const std::string& path, const TPictureLoad& load);

 private:
  // Arms the timer for `intervalMs`; 0 leaves it stopped (the picture stays for good), and so
  // does a pause.
  void Arm(int intervalMs);
  // Loads FCurrentFile (with its caption) into the surface.
  void LoadCurrent();
  // A picture file's bytes (scrambled ones as they are on disk) into the surface.
  void LoadBytes(std::vector<uint8_t>& bytes, const std::string& name, const TPictureLoad& load);
  // Loads the source's next picture: one on a share is read off the main thread, waited for a
  // moment, and another picture drawn beside it while it is slow; false while none has come.
  bool ReadNext();
  // Starts the read of `picture` when it lies on a share; a local one is loaded at once
  // (false).
  bool ReadOnShare(const TSourcePicture& picture);
  // Whether `file` lies on a share, asked once per folder.
  bool OnShare(const std::string& file);
  // The current picture joins the history of the pictures shown.
  void Remember();
  // Takes a read picture as the current one, into the history and the surface.
  void Adopt(TReadPicture& read);
  // Stops the tick and any transition under way, for a step.
  void Interrupt();
  void ShowWantedMark();
  void MarkTimeout();
  // The pan and zoom over the interval of the picture just shown, and its frames.
  void StartPanZoom(int intervalMs);
  void PanZoomTick();
  void StopPanZoom();

  SlideShowWindow& window_;
  const TSaverSetting& setting_;
  PictureSource& pictures_;
  TPictureOptions options_;
  std::string splashImage_;  // the setting's, resolved when due
  // Pictures are placed at random from the first transition on (the setting's RandomPosition).
  bool randomPosition_ = false;
  std::unique_ptr<PictureReads> reads_;
  PictureReads::ShareFn onShare_ = OnNetworkShare;
  std::unordered_map<std::string, bool> shareFolders_;  // the folders asked about
  static constexpr size_t kRememberedFolders = 1024;
  int32_t lastDrawn_ = -1;  // the source's last picture drawn while reads are under way
  bool readsFullLogged_ = false;
  std::vector<std::pair<int32_t, std::string>> history_;  // (index, file) as shown
  size_t historyAt_ = 0;  // the entry of history_ on screen
  bool paused_ = false;
  TimerMaker makeTimer_;
  std::unique_ptr<MainThreadTimer> markTimer_;
  bool markWanted_ = false;  // the mark is due on screen until markTimer_ ends
  size_t show_ = 0;
  bool completedInExecute_ = false;
  bool executing_ = false;
  uint32_t panStart_ = 0;  // TickCount at the pan and zoom's start
  uint32_t pausedAt_ = 0;  // TickCount at the last pause
  int panMs_ = 0;          // its length
};

}  // namespace plume
