#include "core/saver/RunPlumescreen.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "core/saver/CaptionTemplate.h"
#include "core/saver/SlideShowRules.h"
#include "core/saver/SlideShowWindow.h"
#include "core/loader/FileBytes.h"
#include "core/loader/PictureFile.h"
#include "core/loader/PictureLimits.h"
#include "core/surface/PictureSurface.h"
#include "core/log/Log.h"
#include "platform/FileSystem.h"
#include "platform/Random.h"
#include "platform/Tick.h"
#include "core/settings/ContentList.h"

namespace plume {

namespace {

constexpr int kFirstTickMs = 100;
// Point sizes a caption may have; the settings file may hold anything.
constexpr int kLargestCaptionPoints = 500;
// A scrambled picture is read whole into memory; no picture file is larger than this.
constexpr size_t kLargestScrambledFile = 256u << 20;

}  // namespace

TPictureOptions SlideShowPictureOptions(const TSaverSetting& s, bool preview) {
  TPictureOptions options;
  // The settings file's numbers are taken as they are: one out of range keeps its old meaning.
  options.ImageSize = static_cast<TImageSize>(s.ImageSize);
  options.ApplyOrientation = s.ApplyOrientation;
  options.CaptionPosition = static_cast<TCaptionPosition>(s.Position);
  options.CaptionX = s.X;
  options.CaptionY = s.Y;
  options.CaptionFont.Name = s.FontName;
  if (s.FontSize > 0) options.CaptionFont.PointSize = std::min(s.FontSize, kLargestCaptionPoints);
  options.CaptionFont.Bold = s.FontBold;
  options.CaptionFont.Italic = s.FontItalic;
  options.CaptionFont.Underline = s.FontUnderline;
  options.CaptionFont.StrikeOut = s.FontStrikeout;
  options.CaptionColor = static_cast<TColor>(s.FontColor);

  if (s.BlurFill) {
    // The blurred picture is the background: it takes the place of the colour or picture.
    options.BackMode = TBackMode::Blur;
  } else if (!preview && !s.Back_Mode_UseColor && FileExists(s.Back_Image_Filename)) {
    try {
      auto back = std::make_shared<TPicture>();
      // Flattened onto the surface's colour, the background colour.
      LoadPictureFile(*back, s.Back_Image_Filename, static_cast<TColor>(s.BackgroundColor));
      options.BackPicture = std::move(back);
      options.BackMode = s.Back_Image_UseTiled ? TBackMode::Tiled : TBackMode::Stretched;
    } catch (...) {
      Log("background picture skipped: ", s.Back_Image_Filename, ": ", CaughtError());
    }
  }

  options.TransparentMode = s.TransparentMode;
  options.TransparentColor = static_cast<TColor>(s.TransparentModeColor);
  options.PreviewMode = preview;
  return options;
}

TRunPlumescreen::TRunPlumescreen(SlideShowWindow& window, const TSaverSetting& setting, PictureSource& pictures,
                                 TPictureOptions options, const TimerMaker& makeTimer, size_t show)
    : FTimer(makeTimer([this] { TimerTick(); }, true)),
      FPanTimer(makeTimer([this] { PanZoomTick(); }, false)),
      FPreview(options.PreviewMode),
      window_(window),
      setting_(setting),
      pictures_(pictures),
      options_(std::move(options)),
      splashImage_(setting.SplashImage),
      reads_(std::make_unique<PictureReads>(
          SharePictureReader(setting.ImageEncrypt ? kLargestScrambledFile : kPictureLimits.MaxFileBytes,
                             std::clamp(setting.ReadSeconds, kReadSecondsMin, kReadSecondsMax) * 1000))),
      makeTimer_(makeTimer),
      show_(show) {
  // A driver that could not be built whole still runs as far as it got.
  try {
    FSurface = &window_.CreateSurface();
    FSurface->SetColor(RGB(0, 0, 0));
    FSurface->SetAlign(TAlign::alClient);
    FSurface->SetAutoSize(false);
    FSurface->SetBgMode(TBackgroundMode::bmNone);
    FSurface->SetCenter(true);
    FSurface->SetStretch(false);
    FSurface->SetStretchFine(false);
    ApplySettings();
    FSurface->OnComplete = [this] { TransitionDone(); };
    window_.ShowSurface();
    FCurrentFile.clear();
    FCurrentIndex = -1;
  } catch (...) {
    Log("slide show not set up whole: ", CaughtError());
  }
  FTimer->Start(kFirstTickMs);
  FFirstTick = true;
}

TRunPlumescreen::~TRunPlumescreen() {
  pictures_.Forget(show_);
  FTimer->Stop();
  if (markTimer_) markTimer_->Stop();
  FPanTimer->Stop();
  if (FSurface) FSurface->OnComplete = nullptr;
}

void TRunPlumescreen::Stop() {
  StopPanZoom();
  if (FSurface) FSurface->Stop();
  FTimer->Stop();
}

void TRunPlumescreen::Resume() {
  if (FSurface) FSurface->Execute();
}

void TRunPlumescreen::ApplySettings() {
  FSurface->SetColor(static_cast<TColor>(setting_.BackgroundColor));
  if (const auto speed = SpeedForEffectSpeed(setting_.EffectSpeed2)) {
    FSurface->SetStep(speed->Step);
    FSurface->SetDelay(speed->Delay);
  }
  FSurface->SetPictureOptions(options_);
}

void TRunPlumescreen::ReadPicturesWith(PictureReads::ReadFn read, PictureReads::ShareFn onShare) {
  onShare_ = std::move(onShare);
  shareFolders_.clear();
  reads_ = std::make_unique<PictureReads>(std::move(read));
}

void TRunPlumescreen::TimerTick() {
  FTimer->Stop();
  // The frame on screen stays: the next transition starts from it.
  StopPanZoom();
  if (NextPicture()) ShowPicture();
}

void TRunPlumescreen::Arm(int intervalMs) {
  if (intervalMs <= 0 || paused_) return;
  FTimer->Start(intervalMs);
}

void TRunPlumescreen::TransitionDone() {
  if (executing_) completedInExecute_ = true;
  const int interval = SlideIntervalMs(setting_.ImageInterval);
  Arm(interval);
  ShowWantedMark();
  // A paused show holds the picture still, as it holds the timer.
  if (setting_.PanZoom && !paused_) StartPanZoom(interval);
}

void TRunPlumescreen::Interrupt() {
  FTimer->Stop();
  StopPanZoom();
  if (FSurface && FSurface->Animating()) FSurface->Stop();
}

void TRunPlumescreen::StepForward() {
  if (!FSurface) return;
  Interrupt();
  TimerTick();
}

void TRunPlumescreen::StepBack() {
  if (!FSurface || historyAt_ == 0 || historyAt_ >= history_.size()) return;
  Interrupt();
  --historyAt_;
  FCurrentIndex = history_[historyAt_].first;
  FCurrentFile = history_[historyAt_].second;
  try {
    LoadCurrent();
  } catch (...) {
    Log("picture skipped: ", FCurrentFile, ": ", CaughtError());
  }
  ShowPicture();
}

void TRunPlumescreen::TogglePause() {
  if (!FSurface) return;
  paused_ = !paused_;
  if (paused_) {
    FTimer->Stop();
    FPanTimer->Stop();
    pausedAt_ = TickCount();
  } else {
    if (!FSurface->Animating()) Arm(SlideIntervalMs(setting_.ImageInterval));
    // The pan and zoom goes on from where the pause held it.
    if (FSurface->PanZooming()) {
      panStart_ += TickCount() - pausedAt_;
      FPanTimer->Start(PanZoomFrameMs(FSurface->Delay()));
    }
  }
  markWanted_ = true;
  // Made at the first pause: a show whose keys never pause it has no timer for the mark.
  if (!markTimer_) markTimer_ = makeTimer_([this] { MarkTimeout(); }, true);
  markTimer_->Start(kMarkMs);
  ShowWantedMark();
}

void TRunPlumescreen::ShowWantedMark() {
  // During a transition the mark waits for its end, unless its moment is over by then.
  if (markWanted_ && FSurface && !FSurface->Animating())
    FSurface->ShowMark(paused_ ? Surface::Mark::Pause : Surface::Mark::Play);
}

void TRunPlumescreen::MarkTimeout() {
  markWanted_ = false;
  if (FSurface) FSurface->HideMark();
}

void TRunPlumescreen::StartPanZoom(int intervalMs) {
  StopPanZoom();
  // A picture that stays for good does not move.
  if (!FSurface || intervalMs <= 0) return;
  const auto corner = static_cast<TPanCorner>(ProgramRandom().Next(4));
  if (!FSurface->BeginPanZoom(corner)) return;
  panStart_ = TickCount();
  panMs_ = intervalMs;
  FPanTimer->Start(PanZoomFrameMs(FSurface->Delay()));
}

void TRunPlumescreen::PanZoomTick() {
  if (!FSurface || !FSurface->PanZooming()) {
    FPanTimer->Stop();
    return;
  }
  const uint32_t t = PanZoomProgress(TickCount() - panStart_, panMs_);
  FSurface->PanZoomFrame(t);
  // The pause mark stays over the moving picture for its moment.
  ShowWantedMark();
  // At the end of the interval the view holds still until the next picture.
  if (t >= kPanZoomOne) StopPanZoom();
}

void TRunPlumescreen::StopPanZoom() {
  FPanTimer->Stop();
  if (FSurface) FSurface->EndPanZoom();
}

bool TRunPlumescreen::SplashDue() {
  return FFirstTick && setting_.ShowSplash && ResolveEntry(splashImage_);
}

bool TRunPlumescreen::NextPicture() {
  if (!FSurface) return true;
  try {
    if (SplashDue()) {
      FSurface->LoadFromFile(splashImage_);
    } else if (historyAt_ + 1 < history_.size()) {
      // After steps back, the pictures shown since come again first.
      ++historyAt_;
      FCurrentIndex = history_[historyAt_].first;
      FCurrentFile = history_[historyAt_].second;
      LoadCurrent();
    } else {
      return ReadNext();
    }
  } catch (...) {
    Log("picture skipped: ", FCurrentFile, ": ", CaughtError());
  }
  return true;
}

bool TRunPlumescreen::ReadNext() {
  using Clock = PictureReads::Clock;
  const Clock::time_point start = Clock::now(), end = start + std::chrono::milliseconds(kReadWaitMs);
  // A read past its deadline is given up; its picture has been drawn, so the round skips it.
  for (const TSourcePicture& late : reads_->GiveUpStartedBefore(start - std::chrono::seconds(setting_.ReadSeconds)))
    Log("picture skipped: ", late.File, ": not read within ", std::to_string(setting_.ReadSeconds), " s");
  if (reads_->Pending() == 0) {
    const std::optional<TSourcePicture> next = pictures_.Next(show_, FCurrentIndex);
    // Nothing to read (an empty source): the show decides what an empty screen does.
    if (!next) return true;
    if (!ReadOnShare(*next)) return true;
  }
  std::optional<TReadPicture> read;
  // Before the first picture the screen is empty: less patience, another picture sooner.
  const std::chrono::milliseconds patience(FSurface->Screen().IsEmpty() ? kFirstReadPatienceMs : kReadPatienceMs);
  for (Clock::time_point until = start + patience;; until += patience) {
    read = reads_->WaitAny(std::min(until, end));
    if (read || Clock::now() >= end) break;
    // A share slow to answer: another picture, read beside it, may come first.
    if (reads_->Pending() < kMostReads && reads_->LastUnderWay())
      if (const std::optional<TSourcePicture> next = pictures_.Next(show_, lastDrawn_);
          next && !reads_->Reading(next->Index) && !ReadOnShare(*next))
        return true;
  }
  if (!read) {
    // Not Arm: a step asked for while paused still gets its picture.
    FTimer->Start(kReadPollMs);
    // The next tick goes on drawing beside the reads that are slow.
    return false;
  }
  Adopt(*read);
  return true;
}

bool TRunPlumescreen::ReadOnShare(const TSourcePicture& picture) {
  lastDrawn_ = picture.Index;
  if (!OnShare(picture.File)) {
    // A local file is loaded here, as it is shown: its disk answers.
    FCurrentIndex = picture.Index;
    FCurrentFile = picture.File;
    Remember();
    LoadCurrent();
    return false;
  }
  if (reads_->Start(picture)) {
    readsFullLogged_ = false;
  } else {
    if (!readsFullLogged_)
      Log("pictures not read: ", std::to_string(PictureReads::kMostHeldUp),
          " reads are held up by their disks; waiting for them");
    readsFullLogged_ = true;
  }
  return true;
}

bool TRunPlumescreen::OnShare(const std::string& file) {
  const size_t cut = file.find_last_of("/\\");
  if (cut == std::string::npos) return false;
  const std::string folder = file.substr(0, cut + 1);
  if (const auto known = shareFolders_.find(folder); known != shareFolders_.end()) return known->second;
  if (shareFolders_.size() >= kRememberedFolders) shareFolders_.clear();
  return shareFolders_[folder] = onShare_(file);
}

void TRunPlumescreen::Remember() {
  history_.emplace_back(FCurrentIndex, FCurrentFile);
  if (history_.size() > kHistoryLength) history_.erase(history_.begin());
  historyAt_ = history_.size() - 1;
}

void TRunPlumescreen::Adopt(TReadPicture& read) {
  FCurrentIndex = read.Picture.Index;
  FCurrentFile = std::move(read.Picture.File);
  Remember();
  if (!read.Error.empty()) {
    Log("picture skipped: ", FCurrentFile, ": ", read.Error);
    return;
  }
  // The caption comes first: loading paints it into the prepared picture.
  LoadBytes(read.Bytes, FCurrentFile, TPictureLoad{UpdateCaption(), randomPosition_});
}

void TRunPlumescreen::LoadBytes(std::vector<uint8_t>& bytes, const std::string& name, const TPictureLoad& load) {
  // The clear picture exists only in memory: nothing readable is left on disk.
  if (setting_.ImageEncrypt)
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(~b);
  FSurface->LoadFromBytes(bytes, name, load);
}

void TRunPlumescreen::LoadCurrent() {
  if (FileExists(FCurrentFile)) {
    // The caption comes first: loading paints it into the prepared picture.
    const TPictureLoad load{UpdateCaption(), randomPosition_};
    if (setting_.ImageEncrypt)
      LoadScrambled(FCurrentFile, load);
    else
      FSurface->LoadFromFile(FCurrentFile, load);
  } else if (!FCurrentFile.empty()) {
    Log("picture skipped: ", FCurrentFile, ": no such file");
  }
}

void TRunPlumescreen::ShowPicture() {
  if (!FSurface || pictures_.Count() == 0) {
    // The folders are still being listed: look again soon rather than never.
    if (FSurface && pictures_.Filling()) Arm(kFirstTickMs);
    return;
  }
  try {
    if (FSurface->Animating()) FSurface->Stop();
    if (SplashDue()) {
      FSurface->Clear();
      window_.RepaintSurface();
      FSurface->SetStyle(0);
      FSurface->SetReverse(false);
    } else {
      const int style = ChooseStyle(setting_.EnabledStyles, ProgramRandom());
      randomPosition_ = setting_.RandomPosition;
      FSurface->SetStyle(static_cast<TShowStyle>(style));
      if (setting_.ClearOldImage) {
        FSurface->Clear();
        window_.RepaintSurface();
      }
    }
    // A transition starts from the picture, never from the mark over it.
    FSurface->HideMark();
    completedInExecute_ = false;
    executing_ = true;
    try {
      FSurface->Execute();
    } catch (...) {
      Log("transition not played: ", CaughtError());
    }
    executing_ = false;
    // No transition runs and none completed: nothing could be shown (no usable picture
    // yet, or the transition failed). Without a completion the timer would never be armed
    // again, so the next tick tries the next picture; soon while the screen is still
    // empty, after the usual interval otherwise.
    if (!FSurface->Animating() && !completedInExecute_ && !FTimer->Active())
      Arm(FSurface->Screen().IsEmpty() ? kFirstTickMs : SlideIntervalMs(setting_.ImageInterval));
  } catch (...) {
    Log("picture not shown: ", FCurrentFile, ": ", CaughtError());
  }
  FFirstTick = false;
}

std::string TRunPlumescreen::UpdateCaption() {
  const TSaverSetting& s = setting_;
  if (!CaptionsShown(s.ForceHide, s.Position, FPreview)) return {};
  // A picture without a caption of its own gets its file title, or the template's text.
  const std::string& pattern = s.CaptionTemplate;
  const auto title = [&pattern, &s](const std::string& path) {
    return pattern.empty() ? FileTitle(path) : CaptionFromTemplate(pattern, path, s.ImageEncrypt);
  };
  std::string caption =
      CaptionFor(FCurrentFile, [](const std::string& name) { return CaptionTableEntry(SettingsIni, name); }, title);
  if (!caption.empty()) window_.UpdateSurface();
  return caption;
}

void TRunPlumescreen::LoadScrambled(const std::string& path, const TPictureLoad& load) {
  std::vector<uint8_t> bytes = ReadFileBytes(path, kLargestScrambledFile);
  LoadBytes(bytes, path, load);
}

}  // namespace plume
