/*
 * Maps a saver input to an exit action from five settings copied off the settings record. Mouse
 * moves only draw down an allowance, which SpendMouseMove counts. KeyPressMemory records presses
 * by key code so that a later release can tell whether its press was lost.
 */
#include "core/saver/ExitRules.h"

namespace plume {

ExitSettings ExitSettingsOf(const TSaverSetting& setting) {
  ExitSettings s;
  s.MouseMove = setting.MouseMove;
  s.MousePress = setting.MousePress;
  s.KeyboardPress = setting.KeyboardPress;
  s.ShowCursor = setting.ShowCursor;
  s.OnlyEscKeyExit = setting.OnlyEscKeyExit;
  return s;
}

ExitAction DecideExit(const ExitSettings& s, SaverInput input) {
  switch (input) {
    case SaverInput::EscKeyDown:
      if (s.OnlyEscKeyExit) return ExitAction::TryClose;
      // Without OnlyEscKeyExit, ESC is judged like any other key.
      [[fallthrough]];
    case SaverInput::KeyDown:
    case SaverInput::RightKeyDown:
    case SaverInput::LeftKeyDown:
    case SaverInput::SpaceKeyDown:
      if (s.OnlyEscKeyExit) return ExitAction::None;
      // ShowCursor makes any key close even when KeyboardPress is off.
      return (s.ShowCursor || s.KeyboardPress) ? ExitAction::TryClose : ExitAction::None;
    case SaverInput::MouseMove:
      if (s.ShowCursor || s.OnlyEscKeyExit || !s.MouseMove) return ExitAction::None;
      return ExitAction::CountMouseMove;
    case SaverInput::LeftOrRightButton:
      if (s.ShowCursor || s.OnlyEscKeyExit || !s.MousePress) return ExitAction::None;
      return ExitAction::TryCloseSwallow;
    case SaverInput::Other:
      break;
  }
  return ExitAction::None;
}

bool SpendMouseMove(int32_t& allowance) {
  // With the allowance at 6, six moves spend it and the seventh returns true.
  if (allowance > 0) {
    --allowance;
    return false;
  }
  return true;
}

void KeyPressMemory::Pressed(uint32_t keyCode) {
  // Code 0 and codes of 1024 or more are never stored.
  if (keyCode != 0 && keyCode < down_.size()) down_.set(keyCode);
}

bool KeyPressMemory::ReleaseLostItsPress(uint32_t keyCode, int64_t msSinceShow) {
  // Code 0: the platform names no hardware key (a synthesized event); nothing to match.
  if (keyCode == 0 || keyCode >= down_.size()) return false;
  const bool seen = down_.test(keyCode);
  down_.reset(keyCode);
  // The key is forgotten in every case. A release without a press counts as lost only from 1000 ms
  // on; earlier it is taken as a key held from before the show.
  return !seen && msSinceShow >= kHeldKeyGraceMs;
}

}  // namespace plume
