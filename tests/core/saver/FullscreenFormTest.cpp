// The full-screen window's handling of real (spontaneous) input: what ends it, what is
// kept from the windows below, and the cursor it hides. Runs on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "shells/qt/saver/FullscreenForm.h"
#include "platform/Password.h"
#include "core/settings/SaverSetting.h"

namespace plume {
namespace {

// Records the presses that reach it.
class Probe : public QWidget {
 public:
  using QWidget::QWidget;
  // Counts the presses the form passed on rather than swallowed.
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Refuses every password and counts each request through a counter the caller owns, so a test can
// check how many times a close attempt asked.
class Refusing : public PasswordService {
 public:
  explicit Refusing(int* asked) : asked_(asked) {}
  bool Verify(uint64_t) override {
    ++*asked_;
    return false;
  }
  void Change(uint64_t) override {}

 private:
  int* asked_;
};

class FullscreenFormTest : public ::testing::Test {
 protected:
  // Creates QApplication once per suite, and only if none exists yet. argc and argv are static
  // because QApplication keeps referring to them after construction.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "fullscreen_form_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
  }

  // Resets the settings to their defaults with music off. The XDG variables point configuration
  // lookups into a temporary directory named after this process, with no fallback directories.
  void SetUp() override {
    SaverSetting = TSaverSetting{};
    SaverSetting.PlayMusic = false;
    config_ = std::filesystem::temp_directory_path() / ("plume-form-" + std::to_string(::getpid()));
    std::filesystem::create_directories(config_ / "plumeworks");
    ::setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (config_ / "none").c_str(), 1);
  }
  // Removes the refusing verifier so it cannot affect the next test, then deletes the temporary
  // configuration.
  void TearDown() override {
    InstallPasswordService(nullptr);
    std::filesystem::remove_all(config_);
  }

  // Writes the registry entry that makes the saver ask for a password. The row loop deletes the
  // file again after each row.
  void RequirePassword() {
    std::ofstream(config_ / "plumeworks" / "registry.ini") << "[Control Panel\\desktop]\nScreenSaveUsePassword=1\n";
  }

  // A shown form with a probe over its whole area.
  std::unique_ptr<TFullscreenForm> Show(Probe** probe) {
    // The probe covers the whole 320 x 240 form and is raised, so any click the form lets through
    // lands on it.
    auto form = std::make_unique<TFullscreenForm>();
    form->resize(320, 240);
    *probe = new Probe(form.get());
    (*probe)->setGeometry(0, 0, 320, 240);
    form->show();
    (*probe)->raise();
    (*probe)->show();
    // Synthetic events are sent only after the offscreen window has been exposed.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return form;
  }

  std::filesystem::path config_;
};

TEST_F(FullscreenFormTest, ClicksEndTheSaverAndNeverReachTheWindowBelow) {
  struct Row {
    const char* name;
    bool mousePress;
    bool password;  // a password is wanted and the verifier refuses it
    bool closes;
    bool reachesWindow;
  };
  const Row rows[] = {
      {"clicks end it", true, false, true, false},
      {"refused password: kept running, click still swallowed", true, true, false, false},
      {"clicks not an exit: passed on", false, false, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SaverSetting.MousePress = r.mousePress;
    int asked = 0;
    if (r.password) {
      RequirePassword();
      InstallPasswordService(std::make_unique<Refusing>(&asked));
    }
    Probe* probe = nullptr;
    auto form = Show(&probe);
    // Starts the counter below the allowance, so a reset to kMouseMoveAllowance after a close
    // attempt is visible.
    form->Session().MouseMoveCount = 2;
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(form->isVisible(), !r.closes);
    EXPECT_EQ(probe->presses > 0, r.reachesWindow);
    // The verifier is asked exactly once when a password is required, and not at all otherwise.
    EXPECT_EQ(asked, r.password ? 1 : 0);
    if (r.mousePress) {
      EXPECT_EQ(form->Session().MouseMoveCount, kMouseMoveAllowance) << "a close attempt resets the allowance";
    }
    InstallPasswordService(nullptr);
    std::filesystem::remove(config_ / "plumeworks" / "registry.ini");
  }
}

// Six moves leave the form open and the seventh closes it, as SpendMouseMove's counting predicts.
TEST_F(FullscreenFormTest, SeventhMouseMoveEndsTheSaver) {
  SaverSetting.MouseMove = true;
  Probe* probe = nullptr;
  auto form = Show(&probe);
  form->Session().MouseMoveCount = kMouseMoveAllowance;
  for (int i = 1; i <= 6; ++i) {
    QTest::mouseMove(form->windowHandle(), QPoint(10 + 5 * i, 10 + 3 * i));
    ASSERT_TRUE(form->isVisible()) << "move " << i;
  }
  QTest::mouseMove(form->windowHandle(), QPoint(90, 70));
  EXPECT_FALSE(form->isVisible());
}

// With ShowCursor off, showing the form installs a blank override cursor; with it on, no override
// is installed. In both cases ending the run with a key leaves no override behind.
TEST_F(FullscreenFormTest, CursorHiddenWhileRunningUnlessShown) {
  for (bool showCursor : {false, true}) {
    SCOPED_TRACE(showCursor);
    SaverSetting.ShowCursor = showCursor;
    Probe* probe = nullptr;
    auto form = Show(&probe);
    const QCursor* over = QGuiApplication::overrideCursor();
    if (showCursor)
      EXPECT_EQ(over, nullptr);
    else
      EXPECT_TRUE(over && over->shape() == Qt::BlankCursor);
    QTest::keyClick(form->windowHandle(), Qt::Key_A);
    EXPECT_FALSE(form->isVisible()) << "a key ends the saver";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor comes back after the run";
  }
}

}  // namespace
}  // namespace plume
