// The settings dialog's flow over a fake view: what a show puts into the view, that OK
// stores the controls and writes once, that Cancel writes nothing, and what a saver's
// settings hide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dialog/DialogFlow.h"

namespace plume {
namespace {

// A view that keeps what the flow shows, and whose controls a test changes.
class FakeView final : public DialogView {
 public:
  // Every selected page is kept in order, so a test can check that Show selected exactly one page
  // and which one.
  void SelectPage(TDialogPage page) override { pages.push_back(page); }
  bool LoadReadme(const std::string& path) override {
    readmePath = path;
    // The load result is whatever the test set in readmeHasText, which lets the no-user-setting
    // cases decide whether the read-me tab keeps its place.
    return readmeHasText;
  }
  void ShowControls(const TDialogControls& c) override { controls = c; }
  // Hands back the controls as a test left them after Show; changing them between Show and Ok is
  // how a test plays the user.
  void ReadControls(TDialogControls& c) const override { c = controls; }
  void ShowFrame(const TDialogFrame& f) override { frame = f; }
  void ShowTitleArea(const TTitleArea& area) override { title = area; }
  // A count rather than a flag, so a test can check that Ok or Cancel closed the dialog exactly
  // once.
  void CloseDialog() override { ++closed; }

  bool readmeHasText = false;
  std::vector<TDialogPage> pages;
  std::string readmePath;
  TDialogControls controls;
  TDialogFrame frame;
  TTitleArea title;
  int closed = 0;
};

class DialogFlowTest : public ::testing::Test {
 protected:
  SettingsDialogFlow Flow() {
    // A fresh flow over the fixture's view, record and install folder; the write action copies the
    // record as it stands at that moment and reports success, so written_ tells both how many
    // writes happened and what each one saw.
    return SettingsDialogFlow(view_, setting_, installDir_, [this] {
      written_.push_back(setting_);
      return true;
    });
  }

  FakeView view_;
  TSaverSetting setting_;
  std::string installDir_ = "/opt/saver/";
  std::vector<TSaverSetting> written_;  // the record at each write
};

TEST_F(DialogFlowTest, ShowPutsTheRecordIntoTheView) {
  setting_.ImageInterval = 7;
  setting_.ScrName = "Holiday";
  setting_.Website = "http://x.org";
  SettingsDialogFlow flow = Flow();
  flow.Show();
  EXPECT_EQ(view_.pages, std::vector<TDialogPage>{TDialogPage::Options});
  // The read-me path is the install folder followed by "readme.txt"; installDir_ already ends in a
  // slash.
  EXPECT_EQ(view_.readmePath, "/opt/saver/readme.txt");
  EXPECT_EQ(view_.controls, ControlsFromSetting(setting_));
  EXPECT_EQ(view_.frame, TDialogFrame{});
  EXPECT_EQ(view_.title, MakeTitleArea("Holiday", "", "http://x.org", ""));
  EXPECT_EQ(flow.LinkTarget(TDialogLink::Website), "http://x.org");
  // Empty because the record has no author, matching the empty author passed to MakeTitleArea
  // above.
  EXPECT_EQ(flow.LinkTarget(TDialogLink::Author), "");
  EXPECT_EQ(flow.LinkTarget(TDialogLink::MakerSite), kMakerWebsite);
  EXPECT_EQ(view_.closed, 0);
  EXPECT_TRUE(written_.empty());
}

TEST_F(DialogFlowTest, OkStoresTheControlsAndWritesOnceCancelWritesNothing) {
  for (bool ok : {true, false}) {
    // The fixture lives across both passes, so the record, the writes and the close count are
    // reset before each one.
    setting_ = TSaverSetting{};
    written_.clear();
    view_.closed = 0;
    SettingsDialogFlow flow = Flow();
    flow.Show();
    view_.controls.Interval = 42;
    view_.controls.Monitors = TMonitorMode::PrimaryOnly;
    ok ? flow.Ok() : flow.Cancel();
    EXPECT_EQ(view_.closed, 1) << ok;
    // Cancel leaves the record as read, so the interval stays at a default record's value.
    EXPECT_EQ(setting_.ImageInterval, ok ? 42 : TSaverSetting{}.ImageInterval) << ok;
    ASSERT_EQ(written_.size(), ok ? 1u : 0u) << ok;
    if (ok) {
      EXPECT_EQ(written_[0].Monitors, static_cast<int32_t>(TMonitorMode::PrimaryOnly));
    }
  }
}

TEST_F(DialogFlowTest, NoUserSettingAndHidePlumeTextHideTheirParts) {
  struct Case {
    const char* name;
    bool noUserSetting, hidePlumeText, readmeHasText;
    TDialogFrame frame;
  };
  // A default frame, which the first test shows is what a record with nothing hidden produces.
  const TDialogFrame all;
  const std::vector<Case> cases = {
      {"everything", false, false, false, all},
      {"no user setting: the read-me alone, shown first", true, false, true,
       {{false, false, false, true}, TDialogPage::Readme, true}},
      {"no user setting, no read-me text: no tab at all", true, false, false,
       {{false, false, false, false}, TDialogPage::Readme, true}},
      {"no branding", false, true, false, {all.TabVisible, TDialogPage::Options, false}},
  };
  for (const Case& c : cases) {
    // Each case sets all three inputs it varies, so nothing from an earlier case carries into the
    // next one on the shared fixture.
    setting_.NoUserSetting = c.noUserSetting;
    setting_.HidePlumeText = c.hidePlumeText;
    view_.readmeHasText = c.readmeHasText;
    SettingsDialogFlow flow = Flow();
    flow.Show();
    EXPECT_EQ(view_.frame, c.frame) << c.name;
    EXPECT_EQ(flow.LinkTarget(TDialogLink::MakerSite), c.hidePlumeText ? "" : kMakerWebsite) << c.name;
  }
}

}  // namespace
}  // namespace plume
