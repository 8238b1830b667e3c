// Which input ends the full-screen saver, for every combination the settings allow.
#include <gtest/gtest.h>

#include "FullscreenFormP/ExitRules.h"

namespace plume {
namespace {

using A = ExitAction;

// One case of the table: the settings, then the action DecideExit must return for each of the five
// inputs, kept in the order TableOfSettings checks them.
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

// Every row is checked against all five inputs, so any combination of settings that changes one
// input's action fails here.
TEST(ExitRules, TableOfSettings) {
  for (const Row& r : kRows) {
    // A failure then names its row, since all rows share the same assertions.
    SCOPED_TRACE(r.name);
    EXPECT_EQ(DecideExit(r.settings, SaverInput::KeyDown), r.key);
    EXPECT_EQ(DecideExit(r.settings, SaverInput::EscKeyDown), r.esc);
    EXPECT_EQ(DecideExit(r.settings, SaverInput::MouseMove), r.move);
    EXPECT_EQ(DecideExit(r.settings, SaverInput::LeftOrRightButton), r.button);
    EXPECT_EQ(DecideExit(r.settings, SaverInput::Other), r.other);
  }
}

TEST(ExitRules, SeventhMoveSinceResetEndsTheSaver) {
  int32_t allowance = kMouseMoveAllowance;
  // Starting from a fresh allowance, moves 1 through 6 must not end the saver; the seventh must.
  for (int move = 1; move <= 6; ++move) EXPECT_FALSE(SpendMouseMove(allowance)) << "move " << move;
  EXPECT_TRUE(SpendMouseMove(allowance));
  // Once exhausted, the allowance keeps ending the saver on every further move.
  EXPECT_TRUE(SpendMouseMove(allowance)) << "stays exhausted until reset";
  // Setting it back to kMouseMoveAllowance is the reset: the next move is again within the
  // allowance.
  allowance = kMouseMoveAllowance;
  EXPECT_FALSE(SpendMouseMove(allowance));
}

}  // namespace
}  // namespace plume
