// The rules between the settings record and the dialog's controls, without widgets.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/dialog/DialogMapping.h"
#include "tests/core/dialog/CaseName.h"

namespace plume {
namespace {

using namespace std::chrono;

// ---- record -> controls

struct ShowCase {
  const char* name;
  // Runs on a default-constructed record before it is mapped.
  std::function<void(TSaverSetting&)> setup;
  std::function<void(TDialogControls&)> expect;  // changes from the controls of a default record
};

// Lets gtest name a failing row by its name instead of dumping the bytes of its std::function
// members.
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

// The controls a default-constructed record must map to; each row then states only what its setup
// changes.
TDialogControls DefaultRecordControls() {
  TDialogControls c;
  c.BackgroundColor = 0;
  c.Interval = 3;
  c.Speed = 3;
  c.Shuffle = true;
  c.ImageSize = TImageSizeChoice::Optimization;
  c.Upright = true;
  c.MousePress = true;
  c.KeyboardPress = true;
  return c;  // no music listed, no caption position: both boxes hidden and clear
}

class ControlsShown : public ::testing::TestWithParam<ShowCase> {};

TEST_P(ControlsShown, FromTheRecord) {
  // For each row: a default record, changed by setup, mapped to controls, and compared with the
  // default controls changed by expect.
  TSaverSetting setting;
  GetParam().setup(setting);
  TDialogControls expected = DefaultRecordControls();
  GetParam().expect(expected);
  EXPECT_EQ(ControlsFromSetting(setting), expected);
}

// Rows cover several rules. A music box shows only when music is listed, and a caption box only at
// a nonzero position. Out-of-range values are pulled into range: interval 0 becomes 1, speed is
// held to 1..5 and rating to at most 5. Size 1 and 2 tick Original and Stretch, while 5 ticks
// none. Monitors 1 means the same picture everywhere, and 9 shows the default. A date that does
// not exist, such as 2023-02-29, shows a clear box. A year before the controls' reach shows
// kEarliestDateShown.
INSTANTIATE_TEST_SUITE_P(
    Dialog, ControlsShown,
    ::testing::Values(
        ShowCase{"defaults", [](TSaverSetting&) {}, [](TDialogControls&) {}},
        ShowCase{"music box hidden although play is set", [](TSaverSetting& s) { s.PlayMusic = true; }, [](TDialogControls&) {}},
        ShowCase{"music listed and on", [](TSaverSetting& s) { s.MusicList = {"/m/a.mp3"}; },
                 [](TDialogControls& c) { c.PlayMusicVisible = c.PlayMusicChecked = true; }},
        ShowCase{"music listed and off", [](TSaverSetting& s) { s.MusicList = {"/m/a.mp3"}; s.PlayMusic = false; },
                 [](TDialogControls& c) { c.PlayMusicVisible = true; }},
        ShowCase{"caption box hidden at position 0", [](TSaverSetting& s) { s.ForceHide = false; }, [](TDialogControls&) {}},
        ShowCase{"captions placed and shown", [](TSaverSetting& s) { s.Position = 3; },
                 [](TDialogControls& c) { c.CaptionVisible = c.CaptionChecked = true; }},
        ShowCase{"captions placed but forced hidden", [](TSaverSetting& s) { s.Position = 5; s.ForceHide = true; },
                 [](TDialogControls& c) { c.CaptionVisible = true; }},
        ShowCase{"interval 0 shows 1", [](TSaverSetting& s) { s.ImageInterval = 0; }, [](TDialogControls& c) { c.Interval = 1; }},
        ShowCase{"interval above range", [](TSaverSetting& s) { s.ImageInterval = 86400; }, [](TDialogControls& c) { c.Interval = 1000; }},
        ShowCase{"speed above range", [](TSaverSetting& s) { s.EffectSpeed2 = 9; }, [](TDialogControls& c) { c.Speed = 5; }},
        ShowCase{"speed below range", [](TSaverSetting& s) { s.EffectSpeed2 = -2; }, [](TDialogControls& c) { c.Speed = 1; }},
        ShowCase{"original size", [](TSaverSetting& s) { s.ImageSize = 1; }, [](TDialogControls& c) { c.ImageSize = TImageSizeChoice::Original; }},
        ShowCase{"stretch", [](TSaverSetting& s) { s.ImageSize = 2; }, [](TDialogControls& c) { c.ImageSize = TImageSizeChoice::Stretch; }},
        ShowCase{"size 5 ticks none", [](TSaverSetting& s) { s.ImageSize = 5; }, [](TDialogControls& c) { c.ImageSize = TImageSizeChoice::None; }},
        ShowCase{"list order", [](TSaverSetting& s) { s.RandomImage = false; }, [](TDialogControls& c) { c.Shuffle = false; }},
        ShowCase{"the same picture on every monitor", [](TSaverSetting& s) { s.Monitors = 1; },
                 [](TDialogControls& c) { c.Monitors = TMonitorMode::SamePicture; }},
        ShowCase{"a monitors value out of range shows the default", [](TSaverSetting& s) { s.Monitors = 9; },
                 [](TDialogControls&) {}},
        ShowCase{"photos as stored, every folder", [](TSaverSetting& s) { s.ApplyOrientation = false; s.AllPictureFolders = true; },
                 [](TDialogControls& c) { c.Upright = false; c.AllPictureFolders = true; }},
        ShowCase{"step keys and a caption template", [](TSaverSetting& s) { s.StepKeys = true; s.CaptionTemplate = "%name% (%date%)"; },
                 [](TDialogControls& c) { c.StepKeys = true; c.CaptionTemplate = "%name% (%date%)"; }},
        ShowCase{"blurred bars, pan and zoom", [](TSaverSetting& s) { s.BlurFill = true; s.PanZoom = true; },
                 [](TDialogControls& c) { c.BlurFill = true; c.PanZoom = true; }},
        ShowCase{"photo library filters",
                 [](TSaverSetting& s) {
                   // The record keeps dates as "YYYY-MM-DD" text and the folder exclusions as one
                   // semicolon-separated string.
                   s.MinRating = 3; s.TakenFrom = "2019-06-01"; s.TakenTo = "2020-12-31"; s.OnThisDay = 7;
                   s.ExcludeFolders = "*/Private*;/mnt/old"; s.NewFirst = true; },
                 [](TDialogControls& c) {
                   // The same dates reach the controls as ticked boxes holding std::chrono
                   // year_month_day values; the rating, day count and exclusion text pass through
                   // unchanged.
                   c.MinRating = 3; c.TakenFrom = {true, 2019y / June / 1}; c.TakenTo = {true, 2020y / December / 31};
                   c.OnThisDay = 7; c.ExcludeFolders = "*/Private*;/mnt/old"; c.NewFirst = true; }},
        ShowCase{"rating and days out of range shown in range", [](TSaverSetting& s) { s.MinRating = 9; s.OnThisDay = -4; },
                 [](TDialogControls& c) { c.MinRating = 5; }},
        ShowCase{"a garbled date shows a clear box", [](TSaverSetting& s) { s.TakenFrom = "yesterday"; s.TakenTo = "2023-02-29"; },
                 [](TDialogControls&) {}},
        ShowCase{"a date before the date controls reach", [](TSaverSetting& s) { s.TakenTo = "1500-03-01"; },
                 [](TDialogControls& c) { c.TakenTo = {true, kEarliestDateShown}; }},
        ShowCase{"colour with a high byte kept whole", [](TSaverSetting& s) { s.BackgroundColor = -16777201; },
                 [](TDialogControls& c) { c.BackgroundColor = -16777201; }},
        ShowCase{"exit conditions", [](TSaverSetting& s) {
                   // The exit conditions map one to one; the greyed state of the upper boxes plays
                   // no part in the values.
                   s.MouseMove = true; s.MousePress = false; s.KeyboardPress = false; s.ShowCursor = true; s.OnlyEscKeyExit = true; },
                 [](TDialogControls& c) {
                   c.MouseMove = true; c.MousePress = false; c.KeyboardPress = false; c.ShowCursor = true; c.OnlyEscKeyExit = true; }}),
    test::CaseName<ShowCase>);

// ---- controls -> record

// The mapped fields, plus four the dialog must never touch (Position, ScrName, RefreshMinutes,
// ReadSeconds).
struct Stored {
  // Stored compares every mapped field at once through the defaulted ==, so any field the store
  // changes without a row saying so fails the test.
  bool MouseMove, MousePress, KeyboardPress, ShowCursor, OnlyEscKeyExit;
  int32_t BackgroundColor, ImageInterval;
  uint8_t ImageSize;
  bool RandomImage;
  int32_t EffectSpeed2;
  bool PlayMusic, ForceHide;
  uint8_t Position;
  std::string ScrName;
  bool ApplyOrientation, AllPictureFolders;
  int32_t Monitors;
  std::string CaptionTemplate;
  bool StepKeys;
  bool BlurFill, PanZoom;
  int32_t MinRating;
  std::string TakenFrom, TakenTo;
  int32_t OnThisDay;
  std::string ExcludeFolders;
  bool NewFirst;
  int32_t RefreshMinutes, ReadSeconds;  // on no control
  bool operator==(const Stored&) const = default;
};

// Positional aggregate initialisation in Stored's member order: a field added to Stored must go
// into the same place here, or later values shift into the wrong members.
Stored Project(const TSaverSetting& s) {
  return {s.MouseMove, s.MousePress, s.KeyboardPress, s.ShowCursor, s.OnlyEscKeyExit, s.BackgroundColor,
          s.ImageInterval, s.ImageSize, s.RandomImage, s.EffectSpeed2, s.PlayMusic, s.ForceHide, s.Position, s.ScrName,
          s.ApplyOrientation, s.AllPictureFolders, s.Monitors, s.CaptionTemplate, s.StepKeys, s.BlurFill, s.PanZoom,
          s.MinRating, s.TakenFrom, s.TakenTo, s.OnThisDay, s.ExcludeFolders, s.NewFirst, s.RefreshMinutes,
          s.ReadSeconds};
}

// Prints every field so a failing comparison shows which one differs; the uint8_t fields go
// through int{} so they print as numbers rather than characters.
void PrintTo(const Stored& s, std::ostream* os) {
  *os << "{move " << s.MouseMove << " press " << s.MousePress << " key " << s.KeyboardPress << " cursor " << s.ShowCursor
      << " esc " << s.OnlyEscKeyExit << " colour " << s.BackgroundColor << " interval " << s.ImageInterval << " size "
      << int{s.ImageSize} << " random " << s.RandomImage << " speed " << s.EffectSpeed2 << " music " << s.PlayMusic
      << " forcehide " << s.ForceHide << " position " << int{s.Position} << " name " << s.ScrName << " upright "
      << s.ApplyOrientation << " allfolders " << s.AllPictureFolders << " monitors " << s.Monitors << " template "
      << s.CaptionTemplate << " stepkeys " << s.StepKeys << " blurfill " << s.BlurFill << " panzoom " << s.PanZoom
      << " rating " << s.MinRating << " from " << s.TakenFrom << " to " << s.TakenTo << " onthisday " << s.OnThisDay
      << " exclude " << s.ExcludeFolders << " newfirst " << s.NewFirst << " refresh " << s.RefreshMinutes << " read "
      << s.ReadSeconds << "}";
}

struct StoreCase {
  const char* name;
  std::function<void(TSaverSetting&)> setup;    // the record as read
  std::function<void(TDialogControls&)> edit;   // what the user changes
  std::function<void(Stored&)> expect;          // changes from the record as read
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

class ControlsStored : public ::testing::TestWithParam<StoreCase> {};

// The round trip maps the record to controls, applies the row's edit and stores the controls back
// into the same record, so any unedited control must give back the value it was read from.
TEST_P(ControlsStored, IntoTheRecord) {
  TSaverSetting setting;
  // A nonempty name, so a row would catch the store touching ScrName.
  setting.ScrName = "Beach";
  // Music listed and captions placed, so both boxes show unless a row hides them.
  setting.MusicList = {"a.mp3"};
  // Any nonzero position places captions; 1 is used here.
  setting.Position = 1;
  GetParam().setup(setting);
  // The expectation is taken before the store, so a row's expect lists changes from the record as
  // read and not from the controls.
  Stored expected = Project(setting);
  GetParam().expect(expected);

  // Unlike ControlsShown, the controls come from this setup-changed record, and not from a default
  // record.
  TDialogControls controls = ControlsFromSetting(setting);
  GetParam().edit(controls);
  StoreControls(controls, setting);
  EXPECT_EQ(Project(setting), expected);
}

// Several values are repaired on the round trip. A hidden music box stores PlayMusic false, and a
// hidden caption box stores ForceHide true. ImageSize 5 survives only while no size button is
// ticked. Interval 0 and speed 7 come back as 1 and 5. A rating of -1 in the control stores 0. A
// from-date ticked without a date stores the shown 2000-01-01. Monitors 9 stores 0.
INSTANTIATE_TEST_SUITE_P(
    Dialog, ControlsStored,
    ::testing::Values(
        StoreCase{"untouched visible boxes keep the record", [](TSaverSetting&) {}, [](TDialogControls&) {}, [](Stored&) {}},
        StoreCase{"hidden music box stores false", [](TSaverSetting& s) { s.MusicList.clear(); s.PlayMusic = true; },
                  [](TDialogControls&) {}, [](Stored& e) { e.PlayMusic = false; }},
        StoreCase{"hidden caption box stores ForceHide true", [](TSaverSetting& s) { s.Position = 0; s.ForceHide = false; },
                  [](TDialogControls&) {}, [](Stored& e) { e.ForceHide = true; }},
        StoreCase{"size 5 kept when no button is ticked", [](TSaverSetting& s) { s.ImageSize = 5; }, [](TDialogControls&) {},
                  [](Stored&) {}},
        StoreCase{"size 5 replaced by a ticked button", [](TSaverSetting& s) { s.ImageSize = 5; },
                  [](TDialogControls& c) { c.ImageSize = TImageSizeChoice::Stretch; }, [](Stored& e) { e.ImageSize = 2; }},
        StoreCase{"interval 0 stored as 1", [](TSaverSetting& s) { s.ImageInterval = 0; }, [](TDialogControls&) {},
                  [](Stored& e) { e.ImageInterval = 1; }},
        StoreCase{"speed out of range stored in range", [](TSaverSetting& s) { s.EffectSpeed2 = 7; }, [](TDialogControls&) {},
                  [](Stored& e) { e.EffectSpeed2 = 5; }},
        StoreCase{"every control edited", [](TSaverSetting&) {},
                  [](TDialogControls& c) {
                    // Every control given a value different from what the record as read maps to,
                    // so each mapping rule in the store shows in the result.
                    c.MouseMove = true; c.MousePress = false; c.KeyboardPress = false; c.ShowCursor = true;
                    c.OnlyEscKeyExit = true; c.BackgroundColor = 0x0000FF; c.Interval = 60;
                    c.ImageSize = TImageSizeChoice::Original; c.Shuffle = false; c.Speed = 1;
                    c.PlayMusicChecked = false; c.CaptionChecked = false; c.Upright = false; c.AllPictureFolders = true;
                    c.Monitors = TMonitorMode::PrimaryOnly; c.CaptionTemplate = "%folder%: %name%"; c.StepKeys = true;
                    c.BlurFill = true; c.PanZoom = true; },
                  [](Stored& e) {
                    e.MouseMove = true; e.MousePress = false; e.KeyboardPress = false; e.ShowCursor = true;
                    // Original stores ImageSize 1 and an interval of 60 stores 60 unchanged.
                    e.OnlyEscKeyExit = true; e.BackgroundColor = 0x0000FF; e.ImageInterval = 60; e.ImageSize = 1;
                    // Shuffle off stores RandomImage false, and the cleared caption box stores
                    // ForceHide true, the inverse of the box.
                    e.RandomImage = false; e.EffectSpeed2 = 1; e.PlayMusic = false; e.ForceHide = true;
                    // Upright off stores ApplyOrientation false, and PrimaryOnly stores Monitors
                    // 2.
                    e.ApplyOrientation = false; e.AllPictureFolders = true; e.Monitors = 2;
                    e.CaptionTemplate = "%folder%: %name%"; e.StepKeys = true; e.BlurFill = true; e.PanZoom = true; }},
        StoreCase{"photo library filters kept as read",
                  [](TSaverSetting& s) {
                    // Valid values kept exactly as read, including a leap day and a day count of
                    // 366; RefreshMinutes and ReadSeconds have no control and must come through
                    // the store unchanged.
                    s.MinRating = 4; s.TakenFrom = "2019-06-01"; s.TakenTo = "2024-02-29"; s.OnThisDay = 366;
                    s.ExcludeFolders = "*tmp*"; s.NewFirst = true; s.RefreshMinutes = 5; s.ReadSeconds = 60; },
                  [](TDialogControls&) {}, [](Stored&) {}},
        StoreCase{"photo library filters edited",
                  [](TSaverSetting& s) { s.TakenTo = "2020-01-01"; },
                  [](TDialogControls& c) {
                    // Clearing the to-date's tick drops its date; the from-date's year_month_day
                    // is written back as text.
                    c.MinRating = 2; c.TakenFrom = {true, 2021y / March / 14}; c.TakenTo.On = false; c.OnThisDay = 3;
                    c.ExcludeFolders = "/mnt/old;*/Private*"; c.NewFirst = true; },
                  [](Stored& e) {
                    // An unticked date box stores an empty string, and 14 March 2021 stores
                    // "2021-03-14".
                    e.MinRating = 2; e.TakenFrom = "2021-03-14"; e.TakenTo = ""; e.OnThisDay = 3;
                    e.ExcludeFolders = "/mnt/old;*/Private*"; e.NewFirst = true; }},
        StoreCase{"no rating chosen stores any rating", [](TSaverSetting& s) { s.MinRating = 3; },
                  [](TDialogControls& c) { c.MinRating = -1; }, [](Stored& e) { e.MinRating = 0; }},
        StoreCase{"a date ticked without one chosen stores the date shown", [](TSaverSetting&) {},
                  [](TDialogControls& c) { c.TakenFrom.On = true; }, [](Stored& e) { e.TakenFrom = "2000-01-01"; }},
        StoreCase{"a monitors value out of range stored as the default it meant", [](TSaverSetting& s) { s.Monitors = 9; },
                  [](TDialogControls&) {}, [](Stored& e) { e.Monitors = 0; }},
        StoreCase{"greyed exit boxes keep their ticks", [](TSaverSetting& s) { s.MouseMove = true; s.ShowCursor = true; },
                  [](TDialogControls&) {}, [](Stored&) {}}),
    test::CaseName<StoreCase>);

// ---- the smaller rules

TEST(DialogExitInterlock, UpperBoxesUsableOnlyWithoutCursorOrEscOnly) {
  // The upper exit boxes can be used only while both the cursor and the Esc-only options are off;
  // the store rows show that a greyed box still keeps its tick.
  EXPECT_TRUE(UpperExitBoxesEnabled(false, false));
  EXPECT_FALSE(UpperExitBoxesEnabled(true, false));
  EXPECT_FALSE(UpperExitBoxesEnabled(false, true));
  EXPECT_FALSE(UpperExitBoxesEnabled(true, true));
}

TEST(DialogSpinText, NumbersBroughtIntoRangeOtherTextGivesTheMinimum) {
  struct Row {
    const char* text;
    int32_t value;
  };
  // Only text that is wholly a number counts: "12abc", "1.5" and empty text give the minimum,
  // while surrounding spaces and a leading plus are accepted. Values out of range, including ones
  // too large for int32_t, are held to the nearer end.
  const Row rows[] = {{"", 1},    {"abc", 1},  {"12abc", 1}, {"1.5", 1},    {"0", 1},    {"1", 1},
                      {"500", 500}, {"1000", 1000}, {"1001", 1000}, {"-5", 1}, {" 7 ", 7}, {"+8", 8},
                      {"99999999999999999999", 1000}, {"-99999999999999999999", 1}};
  // The range here is 1 to 1000, the bounds the interval spin box takes.
  for (const Row& row : rows) EXPECT_EQ(SpinValueFromText(row.text, 1, 1000), row.value) << '"' << row.text << '"';
}

TEST(DialogSizeButtons, TestedInOkOrder) {
  struct Row {
    bool optimization, original, stretch;
    TImageSizeChoice choice;
  };
  // The buttons are tested in the order optimization, original, stretch, and the first one ticked
  // decides; none ticked gives None.
  const Row rows[] = {{false, false, false, TImageSizeChoice::None},
                      {true, false, false, TImageSizeChoice::Optimization},
                      {false, true, false, TImageSizeChoice::Original},
                      {false, false, true, TImageSizeChoice::Stretch},
                      {false, true, true, TImageSizeChoice::Original},  // never both, but the first wins
                      {true, true, true, TImageSizeChoice::Optimization}};
  for (const Row& r : rows)
    EXPECT_EQ(ImageSizeFromButtons(r.optimization, r.original, r.stretch), r.choice)
        << r.optimization << r.original << r.stretch;
}

TEST(DialogFrame, TabsFirstPageAndBranding) {
  struct Row {
    const char* name;
    bool noUserSetting, hidePlumeText, readmeHasText;
    TDialogFrame expected;
  };
  using P = TDialogPage;
  // NoUserSetting leaves only the read-me tab, shown first and present only when the read-me has
  // text; HidePlumeText drops just the branding.
  const Row rows[] = {
      {"everything", false, false, false, {{true, true, true, true}, P::Options, true}},
      {"branding hidden", false, true, true, {{true, true, true, true}, P::Options, false}},
      {"only the read-me", true, false, true, {{false, false, false, true}, P::Readme, true}},
      {"no tab left", true, true, false, {{false, false, false, false}, P::Readme, false}},
  };
  for (const Row& r : rows) {
    TSaverSetting setting;
    setting.NoUserSetting = r.noUserSetting;
    setting.HidePlumeText = r.hidePlumeText;
    EXPECT_EQ(FrameFromSetting(setting, r.readmeHasText), r.expected) << r.name;
  }
}

TEST(DialogWindowDrag, MovesByTheDistanceFromThePressOnlyWhileDown) {
  // Move reports the distance from the press point while a button is down. Before Down and after
  // Up, it returns a zero offset.
  TWindowDrag drag;
  EXPECT_EQ(drag.Move(50, 60).Dx, 0) << "no button down";
  drag.Down(10, 20);
  // Pressed at (10, 20) and moved to (15, 12): the offset is 15 - 10 = 5 across and 12 - 20 = -8
  // down.
  const TWindowDrag::TOffset by = drag.Move(15, 12);
  EXPECT_EQ(by.Dx, 5);
  EXPECT_EQ(by.Dy, -8);
  drag.Up();
  EXPECT_FALSE(drag.Dragging());
  EXPECT_EQ(drag.Move(90, 90).Dy, 0);
}

TEST(DialogColours, HighByteIsNoPartOfTheColour) {
  // Only the low 24 bits are kept: -16777201 is 0xFF00000F as a 32-bit two's complement value, so
  // ColorBgrOf gives 0x00000F.
  EXPECT_EQ(ColorBgrOf(0x00123456), 0x123456u);
  EXPECT_EQ(ColorBgrOf(-16777201), 0x00000Fu);
  EXPECT_EQ(kStandardColors.front(), 0x000000);  // black first: the box's value when nothing is chosen
}

}  // namespace
}  // namespace plume
