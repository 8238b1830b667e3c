#include "core/entry/ShutdownDeadline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "core/log/Log.h"

namespace plume {
namespace {

using std::chrono::milliseconds;

#if GTEST_HAS_DEATH_TEST
void LogToStandardError() {
  RedirectLog([](std::string_view line) { std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data()); });
}

// A shutdown stuck past its limit still ends the process, with the status the program had,
// and says so; one that ended in time leaves the process to end as it would have.
TEST(ShutdownDeadline, AStuckShutdownEndsWithTheProgramsStatusAndOneInTimeChangesNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        LogToStandardError();
        ShutdownDeadline deadline(7, milliseconds(50));
        std::this_thread::sleep_for(std::chrono::seconds(30));
      },
      ::testing::ExitedWithCode(7), "shutdown did not end within 50 ms");
  EXPECT_EXIT(
      {
        LogToStandardError();
        { ShutdownDeadline deadline(7, milliseconds(50)); }
        std::this_thread::sleep_for(milliseconds(300));
        std::fprintf(stderr, "ended on its own\n");
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "^ended on its own\n$");
}
#endif

}  // namespace
}  // namespace plume
