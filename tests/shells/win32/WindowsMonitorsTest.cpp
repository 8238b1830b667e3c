// The Windows saver on two monitors: under wine64 on the Xwayland of a headless sway with two
// outputs side by side (the second at scale 2), which Wine sees as two monitors. Each
// output's screenshot shows a picture of its own.
#include "tests/shells/qt/wayland/SwayBed.h"
#include "tests/shells/win32/WineBed.h"

namespace plume::e2e {
namespace {

using wine::WindowsPath;
using wine::WineProgram;
using wine::WineServerProgram;

class WindowsTwoMonitors : public TwoOutputTest {
 protected:
  void SetUp() override {
    if (wine::SaverScr().empty()) GTEST_SKIP() << "the Windows saver has not been built (scripts/build-windows.sh)";
    if (!wine::WinePresent()) GTEST_SKIP() << "wine64 is missing (scripts/setup.sh installs it)";
    TwoOutputTest::SetUp();
  }

  // The saver, its decoding library, its settings and two pictures, for the test's user.
  void AddFiles() override {
    const std::string win = Path("win");
    fs::create_directories(win);
    fs::copy_file(wine::SaverScr(), win + "/Holiday Show.scr", fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(wine::SaverScr()).parent_path() / "mpegdll.dll", win + "/mpegdll.dll",
                  fs::copy_options::overwrite_existing);
    folder_->AddPicture("red.bmp", kPicW, kPicH, kRed);
    folder_->AddPicture("green.bmp", kPicW, kPicH, kGreen);
    std::ofstream out(win + "/Holiday Show.002");
    out << "[Set]\r\nRandomImage=0\r\nImageInterval=30\r\nEffectSpeed2=1\r\nPlayMusic=0\r\n[Transitions]\r\n";
    for (int style = 1; style < 128; ++style) out << 3 * style << "=0\r\n";
    out << "[Pictures]\r\n" << WindowsPath(folder_->Dir() + "/pics/") << "=1\r\n";
  }

  // Wine's environment for the test's user: a prefix of its own in the folder.
  std::vector<std::string> WineEnv(const std::string& display) const {
    return Session({"DISPLAY=" + display, "WINEPREFIX=" + Path("prefix"), "WINEARCH=win64", "WINEDEBUG=-all",
                    "WINEDLLOVERRIDES=mscoree,mshtml="});
  }
};

TEST_F(WindowsTwoMonitors, EveryMonitorShowsItsOwnPicture) {
  const std::string display = XDisplay();
  ASSERT_FALSE(display.empty()) << "the compositor named no X display";
  // A new prefix takes Wine half a minute or more; its windows are left unmanaged so that
  // they stand where the saver puts them.
  {
    Program reg({WineProgram(), "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/d", "N", "/f"},
                WineEnv(display));
    ASSERT_EQ(reg.WaitExit(milliseconds(180000)).value_or(-1), 0) << "the Wine prefix was not made";
  }
  Program saver({WineProgram(), Path("win") + "/Holiday Show.scr", "/s"}, WineEnv(display), Path("saver.out"));
  const std::vector<Rgb> centres = OutputCentres({kRed, kGreen}, milliseconds(30000));
  ASSERT_EQ(centres.size(), 2u);
  EXPECT_TRUE((Near(centres[0], kRed) && Near(centres[1], kGreen)) || (Near(centres[0], kGreen) && Near(centres[1], kRed)))
      << std::hex << centres[0] << " " << centres[1];
  Program stop({WineServerProgram(), "-k"}, WineEnv(display));
  stop.WaitExit(milliseconds(10000));
}

}  // namespace
}  // namespace plume::e2e
