// Which key steps the show in which kind of show: the arrows and the space bar only with
// StepKeys on and only where the saver owns the input; every other input is left to the exit
// rules.
#include <gtest/gtest.h>

#include "core/saver/StepKeys.h"

namespace plume {
namespace {

using I = SaverInput;
using S = StepAction;
using K = TShowKind;

struct Row {
  const char* name;
  bool stepKeys;
  K kind;
  // What Right, Left, Space, another key, ESC, a button and a mouse move do.
  S right, left, space, key, esc, button, move;
};

const Row kRows[] = {
    {"on, own windows", true, K::OwnWindows, S::Next, S::Back, S::PauseResume, S::None, S::None, S::None, S::None},
    {"off, own windows", false, K::OwnWindows, S::None, S::None, S::None, S::None, S::None, S::None, S::None},
    {"on, daemon's window", true, K::HandedWindow, S::None, S::None, S::None, S::None, S::None, S::None, S::None},
    {"on, preview", true, K::Preview, S::None, S::None, S::None, S::None, S::None, S::None, S::None},
    {"off, preview", false, K::Preview, S::None, S::None, S::None, S::None, S::None, S::None, S::None},
};

TEST(StepKeys, TableOfKeysAndShows) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(DecideStep(r.stepKeys, r.kind, I::RightKeyDown), r.right);
    EXPECT_EQ(DecideStep(r.stepKeys, r.kind, I::LeftKeyDown), r.left);
    EXPECT_EQ(DecideStep(r.stepKeys, r.kind, I::SpaceKeyDown), r.space);
    EXPECT_EQ(DecideStep(r.stepKeys, r.kind, I::KeyDown), r.key);
    EXPECT_EQ(DecideStep(r.stepKeys, r.kind, I::EscKeyDown), r.esc);
    EXPECT_EQ(DecideStep(r.stepKeys, r.kind, I::LeftOrRightButton), r.button);
    EXPECT_EQ(DecideStep(r.stepKeys, r.kind, I::MouseMove), r.move);
    EXPECT_EQ(DecideStep(r.stepKeys, r.kind, I::Other), S::None);
  }
}

}  // namespace
}  // namespace plume
