// The saver session over a host of fake windows: its life cycle with one and with two
// windows, the exit from input of any window, the music started once, the password step,
// and the order of the teardown.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/saver/SaverSession.h"
#include "core/settings/SaverSetting.h"
#include "tests/core/slideshow/FakeShow.h"

namespace plume {
namespace {

// A host whose windows are fake ones; it writes down what the session asks of it.
class FakeHost final : public SaverHost {
 public:
  // Each count makes one FakeWindow, and the password services write into the log, so a test can
  // check their order against the session's own calls.
  FakeHost(int windowCount, bool ownsWindows) : windows_(static_cast<size_t>(windowCount)), owns_(ownsWindows) {
    // The optional is empty unless a test sets it, as the wrong-password test does with "1".
    passwords_.readUsePassword = [this] { return usePassword; };
    // The window the prompt is shown over goes into the log, so a test can check that it comes
    // from PromptWindow. The answer is whatever passwordRight holds at that moment.
    passwords_.verify = [this](uint64_t window) -> std::optional<bool> {
      log.push_back("prompt over " + std::to_string(window));
      return passwordRight;
    };
    passwords_.showCursor = [this](bool show) { log.push_back(show ? "cursor shown" : "cursor hidden"); };
  }

  // These point into windows_, which is never resized after the constructor, so they stay valid as
  // long as the host lives.
  std::vector<SlideShowWindow*> ShowWindows() override {
    std::vector<SlideShowWindow*> windows;
    for (FakeWindow& w : windows_) windows.push_back(&w);
    return windows;
  }
  bool OwnsWindows() const override { return owns_; }
  void TakeInput() override { log.push_back("input taken"); }
  void ReleaseInput() override { log.push_back("input released"); }
  void MarkSaverRunning(bool running) override { log.push_back(running ? "running" : "not running"); }
  uint64_t PromptWindow() const override { return 7; }
  const PasswordServices& Passwords() const override { return passwords_; }
  // Calling Close from here means that, in the any-window-input test, the teardown entries that
  // follow "windows closed" come from this nested call.
  void CloseWindows() override {
    log.push_back("windows closed");
    if (session) session->Close();  // as a window's close handling does
  }

  std::vector<FakeWindow> windows_;
  bool owns_;
  PasswordServices passwords_;
  std::optional<std::string> usePassword;
  bool passwordRight = true;
  // Make sets this. Until then CloseWindows only writes to the log.
  SaverSession* session = nullptr;
  std::vector<std::string> log;
};

class SaverSessionTest : public ::testing::Test {
 protected:
  // A nonzero interval gives each slide show a tick to arm, so the check after the close that no
  // timer is armed also covers those ticks.
  void SetUp() override { setting_.ImageInterval = 2; }

  // Make routes the music start and end to the host's log and records every timer the session
  // makes. timers_ holds raw pointers to timers the session owns, so each test clears it before it
  // builds a new session.
  std::unique_ptr<SaverSession> Make(FakeHost& host) {
    SessionServices services;
    services.startMusic = [&host] { host.log.push_back("music started"); };
    services.endMusic = [&host] { host.log.push_back("music ended"); };
    // The single-shot flag is ignored. Every timer is collected alike and told apart later only by
    // its armed interval.
    services.makeTimer = [this](std::function<void()> fn, bool) {
      auto timer = std::make_unique<FakeTimer>(std::move(fn));
      timers_.push_back(timer.get());
      return timer;
    };
    auto session = std::make_unique<SaverSession>(host, setting_, pictures_, SlideShowPictureOptions(setting_, false),
                                                  std::move(services));
    host.session = session.get();
    return session;
  }
  bool AnyTimerArmed() const {
    for (const FakeTimer* t : timers_)
      if (t->Active()) return true;
    return false;
  }

  TSaverSetting setting_;
  // setting_ is declared before this member, so it is built first, and the source can read
  // setting_.PictureList.
  PictureListSource pictures_{setting_.PictureList, TMonitorMode::EachOwnPicture, false};
  std::vector<FakeTimer*> timers_;
};

TEST_F(SaverSessionTest, ALifeCycleOverOneOrTwoWindows) {
  struct Case {
    int windows;
    bool ownsWindows;
    bool showCursor;
    std::vector<std::string> startLog, closeLog;
  };
  // With showCursor set, the cursor entries drop out. Where the host does not own its windows,
  // "input taken" and the cursor entries drop out too, but the close still logs "input released".
  const std::vector<Case> cases = {
      {1, true, false,
       {"running", "cursor hidden", "music started", "input taken"},
       {"music ended", "input released", "not running", "cursor shown"}},
      {2, true, false,
       {"running", "cursor hidden", "music started", "input taken"},
       {"music ended", "input released", "not running", "cursor shown"}},
      {2, true, true, {"running", "music started", "input taken"}, {"music ended", "input released", "not running"}},
      // A window a daemon handed over: the daemon keeps the cursor and the input.
      {1, false, false, {"running", "music started"}, {"music ended", "input released", "not running"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.windows) + " windows, own " + std::to_string(c.ownsWindows));
    // setting_ is shared by every case, so ShowCursor is set anew each time round.
    setting_.ShowCursor = c.showCursor;
    // The previous case's session, and its timers, are gone, so their pointers are dropped.
    timers_.clear();
    FakeHost host(c.windows, c.ownsWindows);
    auto session = Make(host);
    EXPECT_TRUE(host.log.empty()) << "nothing happens before the show starts";
    session->Start();
    EXPECT_EQ(host.log, c.startLog);
    ASSERT_EQ(session->SlideShowCount(), static_cast<size_t>(c.windows)) << "a slide show in every window";
    for (const FakeWindow& w : host.windows_) EXPECT_EQ(w.shows, 1);
    session->Start();  // a second show of the same windows starts nothing twice
    EXPECT_EQ(host.log, c.startLog);

    host.log.clear();
    session->Close();
    EXPECT_EQ(host.log, c.closeLog);
    EXPECT_FALSE(AnyTimerArmed()) << "no slide show ticks, nor the mouse allowance, after the close";
    host.log.clear();
    session->Close();
    session.reset();
    EXPECT_TRUE(host.log.empty()) << "the teardown runs once";
  }
}

TEST_F(SaverSessionTest, AnInputOfAnyWindowEndsTheWholeShow) {
  setting_.MouseMove = true;
  for (SaverInput input : {SaverInput::KeyDown, SaverInput::LeftOrRightButton, SaverInput::EscKeyDown}) {
    timers_.clear();
    FakeHost host(2, true);
    auto session = Make(host);
    // Input returns whether it kept the input from the window. Before Start nothing is kept.
    EXPECT_FALSE(session->Input(input)) << "input before the show passes";
    session->Start();
    host.log.clear();
    // The session asks the host to close its windows first. The teardown entries come from the
    // nested Close that CloseWindows makes.
    session->Input(input);
    EXPECT_EQ(host.log, (std::vector<std::string>{"windows closed", "music ended", "input released", "not running",
                                                  "cursor shown"}));
    EXPECT_FALSE(session->Running());
    EXPECT_FALSE(AnyTimerArmed());
    host.log.clear();
    EXPECT_FALSE(session->Input(input)) << "input after the close passes";
    EXPECT_TRUE(host.log.empty());
  }
}

// With StepKeys the space bar pauses every monitor's slide show and is kept from the window,
// where the saver owns its windows; in a daemon's window it is a key like any other.
TEST_F(SaverSessionTest, TheStepKeysReachEverySlideShowOnlyInTheSaversOwnWindows) {
  setting_.StepKeys = true;
  for (bool own : {true, false}) {
    SCOPED_TRACE(own ? "own windows" : "a daemon's window");
    timers_.clear();
    FakeHost host(2, own);
    auto session = Make(host);
    session->Start();
    host.log.clear();
    // In its own windows the space bar is kept and only pauses. In a daemon's window it returns
    // false and ends the show, like any key, yet both slide shows are still there to query.
    EXPECT_EQ(session->Input(SaverInput::SpaceKeyDown), own);
    EXPECT_EQ(session->Running(), own);
    ASSERT_EQ(session->SlideShowCount(), 2u);
    for (const FakeWindow& w : host.windows_) EXPECT_EQ(session->SlideShowIn(w)->Paused(), own);
  }
}

TEST_F(SaverSessionTest, MouseMovesSpendOneAllowanceThatTheTimerRenews) {
  setting_.MouseMove = true;
  FakeHost host(2, true);
  auto session = Make(host);
  session->Start();
  for (int i = 0; i < kMouseMoveAllowance; ++i) session->Input(SaverInput::MouseMove);
  EXPECT_TRUE(session->Running());
  FakeTimer* allowance = nullptr;
  // timers_ also holds the slide shows' ticks, so the allowance timer is picked out by its
  // interval, kMouseTimerInterval.
  for (FakeTimer* t : timers_)
    if (t->ArmedMs() == kMouseTimerInterval) allowance = t;
  ASSERT_NE(allowance, nullptr);
  allowance->Fire();
  for (int i = 0; i < kMouseMoveAllowance; ++i) session->Input(SaverInput::MouseMove);
  EXPECT_TRUE(session->Running()) << "the timer renewed the allowance";
  // One move beyond the renewed allowance ends the show.
  session->Input(SaverInput::MouseMove);
  EXPECT_FALSE(session->Running());
}

TEST_F(SaverSessionTest, AWrongPasswordKeepsTheShowAndRenewsTheAllowance) {
  FakeHost host(1, true);
  host.usePassword = "1";
  host.passwordRight = false;
  auto session = Make(host);
  session->Start();
  host.log.clear();
  // The allowance is drained to zero so the check below shows that a failed password fills it back
  // to kMouseMoveAllowance.
  session->MouseMoveCount = 0;
  session->Input(SaverInput::KeyDown);
  // The cursor is shown for the prompt over window 7 and hidden again when it fails.
  EXPECT_EQ(host.log, (std::vector<std::string>{"cursor shown", "prompt over 7", "cursor hidden"}));
  EXPECT_TRUE(session->Running());
  EXPECT_EQ(session->MouseMoveCount, kMouseMoveAllowance);
  host.passwordRight = true;
  session->Input(SaverInput::KeyDown);
  EXPECT_FALSE(session->Running());
}

}  // namespace
}  // namespace plume
