#pragma once
// The slide-show driver: puts the picture surface into its window, copies the settings onto
// it, and on each tick of its timer loads the next picture and starts a transition to it.
// The next tick falls ImageInterval seconds after that transition has completed; with
// PanZoom on, the picture slowly zooms and drifts meanwhile, on a second timer.
// Plain C++: the window comes in through SlideShowWindow, the tick from a main-thread timer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/MainThreadTimer.h"

namespace plume {

class PictureSurface;
class SlideShowWindow;
class TPictureChoice;

class TRunPlumescreen {
 public:
  // Makes the timers the driver ticks on; the platform's own unless a test hands one in.
  using TimerMaker = std::function<std::unique_ptr<MainThreadTimer>(std::function<void()> onTimeout, bool singleShot)>;

  // Has `window` make the surface covering it and arms the first tick (100 ms).
  TRunPlumescreen(SlideShowWindow& window, bool preview, const TimerMaker& makeTimer = MakeMainThreadTimer);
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

  // Takes its pictures from `choice`, shared with the slide shows of the other monitors, as
  // show number `show` (until then, and in a preview, on its own).
  void ShareChoice(TPictureChoice& choice, size_t show);

  // Stops the show where it is: the transition under way and the next tick. Resume goes on.
  void Stop();
  void Resume();

  void ApplySettings();
  void TimerTick();
  void NextPicture();
  void ShowPicture();
  void TransitionDone();
  bool SplashDue();
  void UpdateCaption();
  void LoadScrambled(const std::string& path);

 private:
  // Arms the timer for `intervalMs`; 0 leaves it stopped (the picture stays for good).
  void Arm(int intervalMs);
  // The pan and zoom over the interval of the picture just shown, and its frames.
  void StartPanZoom(int intervalMs);
  void PanZoomTick();
  void StopPanZoom();

  SlideShowWindow& window_;
  TPictureChoice* choice_ = nullptr;
  size_t show_ = 0;
  bool completedInExecute_ = false;
  bool executing_ = false;
  uint32_t panStart_ = 0;  // TickCount at the pan and zoom's start
  int panMs_ = 0;          // its length
};

}  // namespace plume
