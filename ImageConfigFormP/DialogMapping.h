#pragma once
// The settings dialog's controls as plain values, and the rules that move them to and from
// the settings record. The widgets only copy this state in and out, so every rule about what
// a control shows and what OK stores is decided (and tested) here, without pixels.
#include <cstdint>
#include <string_view>

#include "settings/SaverSetting.h"

namespace plume {

// Ranges of the two spin boxes.
inline constexpr int32_t kIntervalMin = 1, kIntervalMax = 1000;
inline constexpr int32_t kSpeedMin = 1, kSpeedMax = 5;

// The three picture-size buttons, in the order OK tests them; None when a setting outside
// 0..2 left all three clear.
enum class TImageSizeChoice : int8_t { None = -1, Optimization = 0, Original = 1, Stretch = 2 };

// What the dialog's option controls hold.
struct TDialogControls {
  int32_t BackgroundColor = 0;  // BackcolorCb, 0x00BBGGRR as the record holds it
  int32_t Interval = kIntervalMin;  // IntervalEdit
  int32_t Speed = kSpeedMin;        // SpeedEdit
  bool Shuffle = false;             // RandomizeRadio; NormalizeRadio is its opposite
  TImageSizeChoice ImageSize = TImageSizeChoice::None;
  bool PlayMusicVisible = false, PlayMusicChecked = false;  // PlayMusicCheck
  bool CaptionVisible = false, CaptionChecked = false;      // CaptionCheck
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
// or caption box stores what it holds (unticked), and no size button keeps ImageSize.
void StoreControls(const TDialogControls& controls, TSaverSetting& setting);

// The interlock of the exit conditions: the mouse-move, mouse-button and keyboard boxes are
// usable only while neither "show cursor" nor "only ESC" is ticked. Ticks are never changed.
constexpr bool UpperExitBoxesEnabled(bool showCursor, bool onlyEscKeyExit) {
  return !(showCursor || onlyEscKeyExit);
}

// The value of a spin box whose text is `text`: a number is brought into min..max, anything
// else (empty, letters, overflow) gives the minimum.
int32_t SpinValueFromText(std::string_view text, int32_t min, int32_t max);

}  // namespace plume
