#pragma once
// The keys that step the show (StepKeys): which key does what in which kind of show. Decided
// here once; the session carries it out on every monitor's slide show, and the shells only
// name the keys (SaverInput).
#include <cstdint>

#include "core/saver/ExitRules.h"

namespace plume {

// Who owns the input of a show.
enum class TShowKind : uint8_t {
  OwnWindows,    // the full-screen show in windows of its own: the saver has the keys
  HandedWindow,  // drawing into a window a screen-saver daemon handed over: the daemon has them
  Preview,       // inside another program's window: that program has them
};

enum class StepAction : uint8_t {
  None,         // no step: the exit rules decide about the input
  Next,         // the next picture now, with its transition
  Back,         // the picture shown before, back through what was shown
  PauseResume,  // the show's timer held, or let go again
};

StepAction DecideStep(bool stepKeys, TShowKind kind, SaverInput input);

}  // namespace plume
