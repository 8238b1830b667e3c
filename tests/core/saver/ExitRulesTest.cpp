// Which input ends the full-screen saver, for every combination the settings allow.
#include <gtest/gtest.h>

#include <vector>

#include "core/saver/ExitRules.h"

namespace plume {
namespace {

using A = ExitAction;

// One expected action per kind of input for a single settings combination: key is checked for
// ordinary keys and for the right, left and space step keys alike, esc for the escape key alone,
// move for pointer motion, button for a left or right click, other for everything else.
struct Row {
  const char* name;
  ExitSettings settings;
  A key, esc, move, button, other;
};

// Settings order: MouseMove, MousePress, KeyboardPress, ShowCursor, OnlyEscKeyExit.
const Row kRows[] = {
    {"defaults", {false, true, true, false, false}, A::TryClose, A::TryClose, A::None, A::TryCloseSwallow, A::None},
    {"mouse move on", {true, true, true, false, false}, A::TryClose, A::TryClose, A::CountMouseMove, A::TryCloseSwallow, A::None},
    {"only ESC, mouse on", {true, true, true, false, true}, A::None, A::TryClose, A::None, A::None, A::None},
    {"only ESC, keys off", {false, false, false, false, true}, A::None, A::TryClose, A::None, A::None, A::None},
    {"cursor shown, keys off", {true, true, false, true, false}, A::TryClose, A::TryClose, A::None, A::None, A::None},
    {"nothing enabled", {false, false, false, false, false}, A::None, A::None, A::None, A::None, A::None},
    {"keys off, mouse on", {true, true, false, false, false}, A::None, A::None, A::CountMouseMove, A::TryCloseSwallow, A::None},
};

// Each row's settings go through DecideExit with every kind of input. SCOPED_TRACE adds the row's
// name to any failure. In "only ESC, mouse on" MouseMove is true, yet move still expects None, so
// OnlyEscKeyExit outranks the mouse settings.
TEST(ExitRules, TableOfSettings) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(DecideExit(r.settings, SaverInput::KeyDown), r.key);
    // The keys that may step the show are keys like any other to the exit rules.
    for (SaverInput step : {SaverInput::RightKeyDown, SaverInput::LeftKeyDown, SaverInput::SpaceKeyDown})
      EXPECT_EQ(DecideExit(r.settings, step), r.key);
    EXPECT_EQ(DecideExit(r.settings, SaverInput::EscKeyDown), r.esc);
    EXPECT_EQ(DecideExit(r.settings, SaverInput::MouseMove), r.move);
    EXPECT_EQ(DecideExit(r.settings, SaverInput::LeftOrRightButton), r.button);
    EXPECT_EQ(DecideExit(r.settings, SaverInput::Other), r.other);
  }
}

// SpendMouseMove reports false for the first six moves from a fresh allowance and true from the
// seventh on; only its result is checked, not the counter it changes.
TEST(ExitRules, SeventhMoveSinceResetEndsTheSaver) {
  int32_t allowance = kMouseMoveAllowance;
  for (int move = 1; move <= 6; ++move) EXPECT_FALSE(SpendMouseMove(allowance)) << "move " << move;
  EXPECT_TRUE(SpendMouseMove(allowance));
  EXPECT_TRUE(SpendMouseMove(allowance)) << "stays exhausted until reset";
  // Assigning the constant again is the reset, after which a single move is back to false.
  allowance = kMouseMoveAllowance;
  EXPECT_FALSE(SpendMouseMove(allowance));
}

// A release counts as standing for a lost press only when no press of the same code is remembered
// and its time is at least kHeldKeyGraceMs. An earlier release is taken as a key already held when
// the run began.
TEST(ExitRules, AReleaseStandsForItsLostPressOnlyAfterTheGraceTime) {
  constexpr uint32_t kA = 38, kEsc = 9;
  struct Step {
    bool press;
    uint32_t code;
    int64_t ms;
    bool lostPress;  // expected for releases
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // In "a release forgets its press" the second release of A at 3000 ms finds nothing remembered,
  // because the first release cleared it. Code 0 and code 5000 are never reported as lost, even
  // late.
  const Case cases[] = {
      {"press then release", {{true, kA, 2000, false}, {false, kA, 2050, false}}},
      {"release alone, late", {{false, kA, kHeldKeyGraceMs, true}}},
      {"release alone, early: held since the start", {{false, kEsc, kHeldKeyGraceMs - 1, false}}},
      {"other key's press does not count", {{true, kEsc, 2000, false}, {false, kA, 2010, true}}},
      {"a release forgets its press", {{true, kA, 2000, false}, {false, kA, 2010, false}, {false, kA, 3000, true}}},
      {"no hardware code", {{false, 0, 5000, false}}},
      {"code beyond the known range", {{true, 5000, 2000, false}, {false, 5000, 5000, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh memory for each case keeps presses from leaking between cases.
    KeyPressMemory keys;
    for (const Step& step : c.steps) {
      if (step.press)
        keys.Pressed(step.code);
      else
        EXPECT_EQ(keys.ReleaseLostItsPress(step.code, step.ms), step.lostPress) << "at " << step.ms << " ms";
    }
  }
}

}  // namespace
}  // namespace plume
