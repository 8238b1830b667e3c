/*
 * Picks where a full-screen show's pictures come from and runs the show's session over the host's
 * windows. SaverPictures prefers the photo library's index, kept current by a LibraryKeeper, for
 * shuffled folder shows, and otherwise uses the background-filled picture list, whose shuffled
 * round is kept in a state file. SaverSession owns one TRunPlumescreen per window and shares one
 * mouse-move allowance, one music start and one cursor state among them. Start may follow Close
 * again, which resumes the stopped slide shows rather than making new ones.
 */
#include "core/saver/SaverSession.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <memory>

#include "core/library/IndexedFacts.h"
#include "core/library/LibraryIndex.h"
#include "core/library/LibraryKeeper.h"
#include "core/log/Log.h"
#include "core/music/MusicList.h"
#include "core/saver/LibrarySource.h"
#include "core/saver/ShuffleRound.h"
#include "core/saver/SlideShowWindow.h"
#include "core/saver/StepKeys.h"
#include "core/settings/PictureFolders.h"
#include "core/settings/SaverSetting.h"
#include "core/surface/PictureSurface.h"
#include "platform/Random.h"
#include "platform/StateFile.h"

namespace plume {

namespace {

// The name is ListIdentity of a one-entry list holding the settings path, so each settings file
// maps to its own state file and the same path always gives the same name; the 28 characters plus
// the terminator fit in 48.
std::string ShuffleStateName(const std::string& settingsFile) {
  char name[48];
  std::snprintf(name, sizeof name, "shuffle-%016" PRIx64 ".txt", ListIdentity({settingsFile}));
  return name;
}

std::unique_ptr<PictureListSource> ListPictures(const TSaverSetting& setting, TMonitorMode mode,
                                                const std::string& settingsFile) {
  const TStringList& list = setting.PictureList;
  auto pictures = std::make_unique<PictureListSource>(list, mode, setting.RandomImage, TListFilling::BackgroundListing);
  TRoundKeeper rounds;
  // The list is read by reference, so `setting` must outlive the returned source.
  rounds.listIdentity = [&list] { return ListIdentity(list); };
  // While the background listing runs, no round is kept, since the list is still growing.
  rounds.listComplete = [] { return !PictureListing::Running(); };
  // The flag lives in a shared_ptr because the lambda is not mutable and may be copied; every copy
  // then shares one "already logged" state.
  rounds.exchange = [file = ShuffleStateName(settingsFile), logged = std::make_shared<bool>(false)](const TRoundTurn& turn) {
    std::string why;
    // Said once: the same refusal would otherwise come with every picture.
    if (!UpdateStateFile(file, 4096, turn, &why) && !*logged) {
      *logged = true;
      Log("shuffle state not kept: ", file, ": ", why);
    }
  };
  pictures->KeepRoundIn(std::move(rounds));
  return pictures;
}

int64_t SecondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The library's pictures for one show: the index, the thread that keeps it true, and the
// shuffle over it.
class LibraryPictures final : public PictureSource {
 public:
  // keeper_ is declared before source_, so it is built first and already exists when source_ gets
  // the callback that asks whether it has settled.
  LibraryPictures(std::shared_ptr<LibraryIndex> index, TKeeperSettings keeper, TLibraryFilter filter,
                  TMonitorMode mode, int64_t addedAfter)
      : keeper_(index, std::move(keeper)),
        source_(std::move(index), std::move(filter), mode, addedAfter, [this] { return !keeper_.Settled(); }) {}

  int32_t Count() override { return source_.Count(); }
  std::optional<TSourcePicture> Next(size_t show, int32_t current) override { return source_.Next(show, current); }
  std::optional<TSourcePicture> Previous(int32_t current) override { return source_.Previous(current); }
  void Forget(size_t show) override { source_.Forget(show); }
  bool Filling() const override { return source_.Filling(); }

 private:
  LibraryKeeper keeper_;
  LibrarySource source_;
};

std::unique_ptr<PictureSource> LibraryShow(const TSaverSetting& setting, TMonitorMode mode,
                                           const std::string& settingsFile) {
  const std::string file = LibraryIndexFile(settingsFile);
  // An empty index path gives an in-memory index; a failed Open returns nullptr, and SaverPictures
  // then falls back to the list.
  std::shared_ptr<LibraryIndex> index = file.empty() ? LibraryIndex::InMemory() : LibraryIndex::Open(file);
  if (!index) return nullptr;
  // The round is the index's from its first show on; a round kept for the list ends there.
  if (!index->Value("round")) {
    index->SetValue("round", 1);
    if (ReadStateFile(ShuffleStateName(settingsFile), 4096))
      Log("shuffle state ", ShuffleStateName(settingsFile), ": the photo library's index keeps the round now; a new round begins");
  }
  // lastShow is read before being overwritten, so with NewFirst only pictures added since the
  // previous show count as new: with a last show at 1000 and now at 5000, addedAfter is 1000;
  // without NewFirst it is 0.
  const int64_t now = SecondsNow();
  const int64_t lastShow = index->Value("last_show").value_or(0);
  index->SetValue("last_show", now);
  TKeeperSettings keeper;
  keeper.Entries = LoadedPictureEntries();
  keeper.RefreshMinutes = setting.RefreshMinutes;
  keeper.ReadFacts = ReadIndexedFacts;
  keeper.Now = SecondsNow;
  TLibraryFilter filter = LibraryFilterOf(setting, now);
  if (filter.OnThisDay > 0) {
    // A handful at least, or the show would repeat a few pictures all day.
    constexpr int64_t kHandful = 5;
    // With 3 matching pictures, for example, the day filter is dropped and the whole library is
    // shown.
    if (const int64_t found = index->CountPicked(filter); found < kHandful) {
      Log("photo library: ", std::to_string(found), " pictures taken within ", std::to_string(filter.OnThisDay),
          " days of this day in earlier years: the whole library is shown");
      filter.OnThisDay = 0;
    }
  }
  return std::make_unique<LibraryPictures>(std::move(index), std::move(keeper), std::move(filter), mode,
                                           setting.NewFirst ? lastShow : 0);
}

}  // namespace

std::unique_ptr<PictureSource> SaverPictures(const TSaverSetting& setting, TMonitorMode mode,
                                             const std::string& settingsFile) {
  // The library is used only when shuffling, all folders are on and folder entries are loaded; if
  // the index cannot be opened, the cancelled listing is restarted with the same entries before
  // the list source is made.
  if (setting.RandomImage && setting.AllPictureFolders && !LoadedPictureEntries().empty()) {
    // The index walks the folders itself: the list's own walk would only repeat it.
    PictureListing::Cancel();
    if (std::unique_ptr<PictureSource> library = LibraryShow(setting, mode, settingsFile)) return library;
    PictureListing::Start(LoadedPictureEntries());
  }
  return ListPictures(setting, mode, settingsFile);
}

namespace {

std::function<void(Surface&)>& StandardSurfaceWatch() {
  // A function-local static exists from its first use whatever the start-up order; Standard copies
  // its current value, so WatchSessionSurfaces must run before the services are made.
  static std::function<void(Surface&)> watch;
  return watch;
}

}  // namespace

void WatchSessionSurfaces(std::function<void(Surface&)> surfaceMade) { StandardSurfaceWatch() = std::move(surfaceMade); }

SessionServices SessionServices::Standard(const TSaverSetting& setting) {
  SessionServices services;
  services.surfaceMade = StandardSurfaceWatch();
  // `setting` is captured by reference, and the player choice is set before StartMusic reads it.
  services.startMusic = [&setting] {
    Mp3ThroughMediaPlayer = setting.MediaPlayerMp3;
    StartMusic(setting.PlayMusic, setting.MusicList, setting.RandomMusic, setting.LoopMusic);
  };
  services.endMusic = [] { EndMusic(); };
  return services;
}

SaverSession::SaverSession(SaverHost& host, const TSaverSetting& setting, PictureSource& pictures,
                           TPictureOptions options, SessionServices services)
    : host_(host),
      setting_(setting),
      pictures_(pictures),
      options_(std::move(options)),
      services_(std::move(services)),
      exitSettings_(ExitSettingsOf(setting)),
      stepKeys_(setting.StepKeys) {
  ProgramRandom().Randomize();
}

SaverSession::SaverSession(SaverHost& host, const TSaverSetting& setting, PictureSource& pictures,
                           TPictureOptions options)
    : SaverSession(host, setting, pictures, std::move(options), SessionServices::Standard(setting)) {}

SaverSession::~SaverSession() {
  Close();
  // The slide shows go before the windows that hold their surfaces.
  shows_.clear();
}

void SaverSession::Start() {
  // Start while already running does nothing; after Close it resumes the existing drivers instead
  // of asking the host for windows again.
  if (running_) return;
  running_ = true;
  MouseMoveCount = kMouseMoveAllowance;
  // The timer is made once and reused across restarts; each tick restores the full allowance.
  if (!mouseTimer_) mouseTimer_ = services_.makeTimer([this] { MouseMoveCount = kMouseMoveAllowance; }, false);
  mouseTimer_->Start(kMouseTimerInterval);
  // The daemon that handed its window over keeps the cursor.
  cursorHidden_ = host_.OwnsWindows() && !exitSettings_.ShowCursor;
  host_.MarkSaverRunning(true);
  if (cursorHidden_) host_.Passwords().showCursor(false);
  if (shows_.empty()) {
    for (SlideShowWindow* window : host_.ShowWindows()) StartSlideShow(*window);
  } else {
    for (Show& show : shows_) show.Driver->Resume();
  }
  if (services_.startMusic) services_.startMusic();
  for (SlideShowWindow* window : host_.ShowWindows()) window->UpdateSurface();
  if (host_.OwnsWindows()) host_.TakeInput();
}

void SaverSession::StartSlideShow(SlideShowWindow& window) {
  // nextShow_ only grows, so a removed window's number is never handed to a new slide show.
  auto driver = std::make_unique<TRunPlumescreen>(window, setting_, pictures_, options_, services_.makeTimer, nextShow_++);
  if (services_.surfaceMade && driver->FSurface != nullptr) services_.surfaceMade(*driver->FSurface);
  shows_.push_back(Show{&window, std::move(driver)});
}

void SaverSession::AddWindow(SlideShowWindow& window) {
  // A window that already has a show, or one added before Start, gets no second one here.
  if (!running_ || SlideShowIn(window) != nullptr) return;
  StartSlideShow(window);
  window.UpdateSurface();
}

void SaverSession::RemoveWindow(SlideShowWindow& window) {
  std::erase_if(shows_, [&window](const Show& show) { return show.Window == &window; });
}

TRunPlumescreen* SaverSession::SlideShowIn(const SlideShowWindow& window) const {
  for (const Show& show : shows_)
    if (show.Window == &window) return show.Driver.get();
  return nullptr;
}

bool SaverSession::Input(SaverInput input) {
  if (!running_) return false;
  const TShowKind kind = host_.OwnsWindows() ? TShowKind::OwnWindows : TShowKind::HandedWindow;
  // Step keys are checked first, so a key that steps the show never reaches the exit rules.
  const StepAction step = DecideStep(stepKeys_, kind, input);
  if (step != StepAction::None) {
    for (Show& show : shows_) {
      switch (step) {
        case StepAction::Next: show.Driver->StepForward(); break;
        case StepAction::Back: show.Driver->StepBack(); break;
        case StepAction::PauseResume: show.Driver->TogglePause(); break;
        case StepAction::None: break;
      }
    }
    return true;
  }
  // The allowance is passed to the exit rules, which may spend it; a close attempt goes through
  // the password check.
  return CarryOutExit(DecideExit(exitSettings_, input), MouseMoveCount, [this] { TryCloseSaver(); });
}

void SaverSession::TryCloseSaver() {
  // The cursor is shown around the prompt; the allowance is reset even when the password is
  // refused, so the next small move does not prompt again at once.
  if (VerifySaverPassword(host_.PromptWindow(), true, host_.Passwords())) host_.CloseWindows();
  MouseMoveCount = kMouseMoveAllowance;
}

void SaverSession::Close() {
  if (!running_) return;
  running_ = false;
  if (services_.endMusic) services_.endMusic();
  // Drivers are stopped rather than destroyed so that a later Start can resume them; mouseTimer_
  // exists here because running_ is set only by Start, which makes it.
  for (Show& show : shows_) show.Driver->Stop();
  mouseTimer_->Stop();
  host_.ReleaseInput();
  host_.MarkSaverRunning(false);
  if (cursorHidden_) host_.Passwords().showCursor(true);
  cursorHidden_ = false;
}

}  // namespace plume
