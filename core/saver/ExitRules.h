#pragma once
// Which input ends the full-screen saver. Decided without a window so that every row of
// the rules can be checked on its own; the window only maps its events onto SaverInput.
#include <bitset>
#include <cstdint>

#include "core/settings/SaverSetting.h"

namespace plume {

// The settings that govern the exit, by their settings-file names.
struct ExitSettings {
  bool MouseMove = false;
  bool MousePress = true;
  bool KeyboardPress = true;
  bool ShowCursor = false;
  bool OnlyEscKeyExit = false;
};

// The exit settings of a settings record.
ExitSettings ExitSettingsOf(const TSaverSetting& setting);

enum class SaverInput {
  KeyDown,           // a key press (not a release, not a character) of any key named nowhere below
  EscKeyDown,        // the ESC key pressed
  RightKeyDown,      // the arrow keys and the space bar pressed: the keys that step the show
  LeftKeyDown,       // (StepKeys); otherwise key presses like any other
  SpaceKeyDown,
  MouseMove,
  LeftOrRightButton, // a left or right button pressed
  Other,             // middle button, wheel, releases, anything else
};

enum class ExitAction {
  None,            // let the input pass
  CountMouseMove,  // one more move against the allowance
  TryClose,        // ask to close; the input still passes
  TryCloseSwallow, // ask to close and keep the input from its window, whatever the answer
};

ExitAction DecideExit(const ExitSettings& s, SaverInput input);

// Mouse moves tolerated between two resets of the allowance.
inline constexpr int32_t kMouseMoveAllowance = 6;
// The period of the allowance's reset, in milliseconds.
inline constexpr int kMouseTimerInterval = 2000;

// Spends one move of the allowance; true when none was left and the move ends the saver.
bool SpendMouseMove(int32_t& allowance);

// Carries out what DecideExit decided for one input: spends a mouse move, or calls
// `tryClose` (which asks to close the saver and renews the allowance). True when the
// input is to be kept from its window.
template <typename TryClose>
bool CarryOutExit(ExitAction action, int32_t& allowance, TryClose&& tryClose) {
  switch (action) {
    case ExitAction::None:
      return false;
    case ExitAction::CountMouseMove:
      if (SpendMouseMove(allowance)) tryClose();
      return false;
    case ExitAction::TryClose:
      tryClose();
      return false;
    case ExitAction::TryCloseSwallow:
      tryClose();
      return true;
  }
  return false;
}

// Keys seen going down, by their hardware key code. A seat that gains its keyboard only
// with a keystroke (a virtual keyboard made for one key, as on-screen keyboards and input
// tools do under Wayland) delivers that key's press before the saver has bound the new
// keyboard, and only its release after. Such a release stands for the press it lost, once
// the show has run long enough that a key held since its start (the one that started it)
// cannot explain it.
class KeyPressMemory {
 public:
  void Pressed(uint32_t keyCode);
  // Forgets the key; true when its press never arrived and stands lost.
  bool ReleaseLostItsPress(uint32_t keyCode, int64_t msSinceShow);

 private:
  // Wayland and X11 key codes are evdev codes + 8; codes beyond are never counted.
  std::bitset<1024> down_;
};

// How long after the show starts a release without its press still belongs to a key held
// from before, in milliseconds.
inline constexpr int64_t kHeldKeyGraceMs = 1000;

}  // namespace plume
