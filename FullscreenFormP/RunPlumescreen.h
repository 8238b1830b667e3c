#pragma once
// The slide-show driver: puts the picture surface into its window, copies the settings onto
// it, and on each tick of its timer loads the next picture and starts a transition to it.
// The next tick falls ImageInterval seconds after that transition has completed.
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <string>

#include "Plumescreen/widget/Plumescreen.h"

class QWidget;

namespace plume {

class TRunPlumescreen {
 public:
  // Builds the surface as a child covering `owner` and arms the first tick (100 ms).
  TRunPlumescreen(QWidget* owner, bool preview);
  ~TRunPlumescreen();
  TRunPlumescreen(const TRunPlumescreen&) = delete;
  TRunPlumescreen& operator=(const TRunPlumescreen&) = delete;

  QPointer<TPlumescreen> FSurface;  // owned by the window
  QTimer FTimer;
  std::string FCurrentFile;
  int32_t FCurrentIndex = -1;
  bool FPreview = false;
  bool FFirstTick = true;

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

  bool completedInExecute_ = false;
  bool executing_ = false;
};

}  // namespace plume
