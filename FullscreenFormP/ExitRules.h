#pragma once
// Which input ends the full-screen saver. Decided without a window so that every row of
// the rules can be checked on its own; the window only maps its events onto SaverInput.
#include <cstdint>

namespace plume {

// The settings that govern the exit, by their settings-file names.
struct ExitSettings {
  bool MouseMove = false;
  bool MousePress = true;
  bool KeyboardPress = true;
  bool ShowCursor = false;
  bool OnlyEscKeyExit = false;
};

enum class SaverInput {
  KeyDown,           // a key press (not a release, not a character)
  EscKeyDown,        // the ESC key pressed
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

}  // namespace plume
