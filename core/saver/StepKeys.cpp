#include "core/saver/StepKeys.h"

namespace plume {

StepAction DecideStep(bool stepKeys, TShowKind kind, SaverInput input) {
  // Where another program owns the input, it never reaches the show as a step.
  if (!stepKeys || kind != TShowKind::OwnWindows) return StepAction::None;
  switch (input) {
    case SaverInput::RightKeyDown:
      return StepAction::Next;
    case SaverInput::LeftKeyDown:
      return StepAction::Back;
    case SaverInput::SpaceKeyDown:
      return StepAction::PauseResume;
    case SaverInput::KeyDown:
    case SaverInput::EscKeyDown:
    case SaverInput::MouseMove:
    case SaverInput::LeftOrRightButton:
    case SaverInput::Other:
      break;
  }
  return StepAction::None;
}

}  // namespace plume
