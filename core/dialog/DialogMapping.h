#pragma once
// The settings dialog's controls as plain values, and the rules that move them to and from
// the settings record. The widgets only copy this state in and out, so every rule about what
// a control shows and what OK stores is decided (and tested) here, without pixels.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/settings/MonitorMode.h"
#include "core/settings/SaverSetting.h"

namespace plume {

// Ranges of the two spin boxes.
inline constexpr int32_t kIntervalMin = 1, kIntervalMax = 1000;
inline constexpr int32_t kSpeedMin = 1, kSpeedMax = 5;

// The colour box's standard colours in the record's 0x00BBGGRR layout: black, maroon, green,
// olive, navy, purple, teal, grey, silver, red, lime, yellow, blue, fuchsia, aqua, white.
inline constexpr std::array<int32_t, 16> kStandardColors = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// The colour a record value stands for, 0x00BBGGRR: the high byte is no part of it (the box
// still hands the whole value back, so OK never changes a colour the user left alone).
constexpr uint32_t ColorBgrOf(int32_t value) { return static_cast<uint32_t>(value) & 0xFFFFFFu; }

// The three picture-size buttons, in the order OK tests them; None when a setting outside
// 0..2 left all three clear.
enum class TImageSizeChoice : int8_t { None = -1, Optimization = 0, Original = 1, Stretch = 2 };

// The size the three buttons stand for, tested in OK's order; None when none is ticked.
constexpr TImageSizeChoice ImageSizeFromButtons(bool optimization, bool original, bool stretch) {
  return optimization ? TImageSizeChoice::Optimization
         : original   ? TImageSizeChoice::Original
         : stretch    ? TImageSizeChoice::Stretch
                      : TImageSizeChoice::None;
}

// A date bound of the Photos page: its box and the date edit beside it. Both shells' date
// controls reach from 1753 to 9999; an unset bound shows kUnsetDateShown with its box clear.
inline constexpr std::chrono::year_month_day kEarliestDateShown{std::chrono::year{1753}, std::chrono::January,
                                                                std::chrono::day{1}};
inline constexpr std::chrono::year_month_day kLatestDateShown{std::chrono::year{9999}, std::chrono::December,
                                                              std::chrono::day{31}};
inline constexpr std::chrono::year_month_day kUnsetDateShown{std::chrono::year{2000}, std::chrono::January,
                                                             std::chrono::day{1}};
struct TDateBound {
  bool On = false;
  std::chrono::year_month_day Date = kUnsetDateShown;

  bool operator==(const TDateBound&) const = default;
};

// What the dialog's option controls hold.
struct TDialogControls {
  int32_t BackgroundColor = 0;  // BackcolorCb, 0x00BBGGRR as the record holds it
  int32_t Interval = kIntervalMin;  // IntervalEdit
  int32_t Speed = kSpeedMin;        // SpeedEdit
  bool Shuffle = false;             // RandomizeRadio; NormalizeRadio is its opposite
  TImageSizeChoice ImageSize = TImageSizeChoice::None;
  bool PlayMusicVisible = false, PlayMusicChecked = false;  // PlayMusicCheck
  bool CaptionVisible = false, CaptionChecked = false;      // CaptionCheck
  bool Upright = false;         // UprightCheck: ApplyOrientation
  bool AllPictureFolders = false;  // AllFoldersCheck: AllPictureFolders
  bool BlurFill = false;        // BlurFillCheck: BlurFill
  bool PanZoom = false;         // PanZoomCheck: PanZoom
  TMonitorMode Monitors = TMonitorMode::EachOwnPicture;  // MonitorsBox: Monitors
  std::string CaptionTemplate;     // CaptionTemplateEdit, beside the caption box: CaptionTemplate
  bool StepKeys = false;           // StepKeysCheck (exit page): StepKeys
  int32_t MinRating = kMinRatingMin;  // RatingBox, its items in the order of the ratings: MinRating
  TDateBound TakenFrom;            // TakenFromCheck, TakenFromEdit: TakenFrom
  TDateBound TakenTo;              // TakenToCheck, TakenToEdit: TakenTo
  int32_t OnThisDay = kOnThisDayMin;  // OnThisDayEdit, days either side (0 off): OnThisDay
  std::string ExcludeFolders;      // ExcludeFoldersEdit: ExcludeFolders
  bool NewFirst = false;           // NewFirstCheck: NewFirst
  bool MouseMove = false;       // MouseMoveCheck
  bool MousePress = false;      // MousePressCheck
  bool KeyboardPress = false;   // KeyboardCheck
  bool ShowCursor = false;      // ShowCursorCheck
  bool OnlyEscKeyExit = false;  // EscKeyCheck

  bool operator==(const TDialogControls&) const = default;
};

// What the controls show for a record. A hidden box stays unticked whatever its setting says.
TDialogControls ControlsFromSetting(const TSaverSetting& setting);

// What OK stores into the record: every mapped field, in the dialog's order. A hidden music
// or caption box stores what it holds (unticked), and no size button keeps ImageSize. A date
// bound whose box is clear stores no date.
void StoreControls(const TDialogControls& controls, TSaverSetting& setting);

// The interlock of the exit conditions: the mouse-move, mouse-button and keyboard boxes are
// usable only while neither "show cursor" nor "only ESC" is ticked. Ticks are never changed.
constexpr bool UpperExitBoxesEnabled(bool showCursor, bool onlyEscKeyExit) {
  return !(showCursor || onlyEscKeyExit);
}

// The dialog's pages in the order of their tabs.
enum class TDialogPage : int8_t { Options = 0, Photos = 1, ExitConditions = 2, Readme = 3 };
inline constexpr std::size_t kDialogPageCount = 4;

// What the dialog shows around its controls: which page tabs are there, which page is shown
// first, and whether the builder's own lines (the properties caption, "Powered by") show.
struct TDialogFrame {
  std::array<bool, kDialogPageCount> TabVisible = {true, true, true, true};  // indexed by TDialogPage
  TDialogPage FirstPage = TDialogPage::Options;
  bool Branding = true;

  bool operator==(const TDialogFrame&) const = default;
};

// A saver without user settings keeps only the read-me, and that only when it has text;
// the read-me page is then the one shown, even with its tab gone.
TDialogFrame FrameFromSetting(const TSaverSetting& setting, bool readmeHasText);

// Moving the borderless window by dragging its background with any mouse button. Positions
// are in the background's own coordinates, which move with the window: each move shifts
// the window by how far the mouse is from where the press was.
class TWindowDrag {
 public:
  struct TOffset {
    int32_t Dx = 0, Dy = 0;
  };
  void Down(int32_t x, int32_t y) {
    dragging_ = true;
    startX_ = x;
    startY_ = y;
  }
  // How far to move the window; nothing to do unless a button is down.
  TOffset Move(int32_t x, int32_t y) const { return dragging_ ? TOffset{x - startX_, y - startY_} : TOffset{}; }
  void Up() { dragging_ = false; }
  bool Dragging() const { return dragging_; }

 private:
  bool dragging_ = false;
  int32_t startX_ = 0, startY_ = 0;
};

// The value of a spin box whose text is `text`: a number is brought into min..max, anything
// else (empty, letters, overflow) gives the minimum.
int32_t SpinValueFromText(std::string_view text, int32_t min, int32_t max);

}  // namespace plume
