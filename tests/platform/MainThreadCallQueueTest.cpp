// The main-thread call queue: a worker's call runs on the main thread, whether the main
// thread is waiting for that worker (ServeUntil) or idle in its event loop; an exception
// crosses back to the worker, also from a call it posted and waits for later.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/MainThreadCallQueue.h"
#ifdef _WIN32
#include <windows.h>

#include "platform/win32/MainThreadCalls.h"
#endif

namespace plume {
namespace {

// The test's own thread is the main one; an idle event loop is a counter of wake-ups.
class TestQueue final : public MainThreadCallQueue {
 public:
  std::thread::id main = std::this_thread::get_id();
  std::atomic<int> rousings{0};

 protected:
  bool IsMainThread() const override { return std::this_thread::get_id() == main; }
  void RouseEventLoop() override { ++rousings; }
};

TEST(MainThreadCallQueue, WorkerCallsRunOnTheMainThreadWhileItWaitsForThem) {
  TestQueue queue;
  std::atomic<int> ranOnMain{0};
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    for (int i = 0; i < 50; ++i)
      queue.CallAndWait([&] {
        if (std::this_thread::get_id() == queue.main) ++ranOnMain;
      });
    finished = true;
    queue.Wake();
  });
  queue.ServeUntil([&] { return finished.load(); });
  worker.join();
  EXPECT_EQ(ranOnMain, 50);
  EXPECT_GE(queue.rousings, 1) << "an idle event loop was never told of a call";
}

TEST(MainThreadCallQueue, ExceptionReachesTheCallerAndOnTheMainThreadTheCallRunsAtOnce) {
  TestQueue queue;
  bool ranInline = false;
  queue.CallAndWait([&] { ranInline = true; });
  EXPECT_TRUE(ranInline);
  EXPECT_EQ(queue.rousings, 0);

  std::atomic<bool> caught{false}, finished{false};
  std::thread worker([&] {
    try {
      queue.CallAndWait([] { throw std::runtime_error("frame failed"); });
    } catch (const std::runtime_error&) {
      caught = true;
    }
    finished = true;
    queue.Wake();
  });
  queue.ServeUntil([&] { return finished.load(); });
  worker.join();
  EXPECT_TRUE(caught);
}

// A posted call runs only when the main thread serves it, so Post never waits for it;
// Wait then returns its outcome whether the worker comes to wait before or after it ran,
// and the same call can be posted again. Rows run in turn on one call.
TEST(MainThreadCallQueue, APostedCallRunsWhenServedAndWaitGivesItsOutcome) {
  const struct {
    const char* Name;
    bool Throws;
    bool WaitBeforeServed;  // else the worker waits only once the call has run
  } rows[] = {
      {"waited for, then served", false, true},
      {"served, then waited for", false, false},
      {"throws, waited for, then served", true, true},
      {"throws, served, then waited for", true, false},
      {"after a throw, runs cleanly again", false, true},
  };
  TestQueue queue;
  bool throws = false;
  std::atomic<int> ran{0};
  MainThreadCall call([&] {
    ++ran;
    if (throws) throw std::runtime_error("frame failed");
  });
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    throws = row.Throws;
    ran = 0;
    std::atomic<bool> posted{false}, mayWait{row.WaitBeforeServed}, caught{false}, finished{false};
    std::thread worker([&] {
      queue.Post(call);
      posted = true;
      while (!mayWait) std::this_thread::yield();
      try {
        queue.Wait(call);
      } catch (const std::runtime_error&) {
        caught = true;
      }
      finished = true;
      queue.Wake();
    });
    while (!posted) std::this_thread::yield();
    if (row.WaitBeforeServed) std::this_thread::sleep_for(std::chrono::milliseconds(10));  // let it block
    EXPECT_EQ(ran, 0) << "the call ran before the main thread served it";
    EXPECT_EQ(queue.ServePending(), 1);
    mayWait = true;
    queue.ServeUntil([&] { return finished.load(); });
    worker.join();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(caught, row.Throws);
  }
}

#ifdef _WIN32
// The Windows queue wakes the thread's message loop with a message: a loop that only
// dispatches messages serves every call.
TEST(MainThreadCallsWin32, AnIdleMessageLoopServesWorkerCalls) {
  MainThreadCalls& queue = MainThreadCalls::Instance();
  ASSERT_TRUE(queue.AttachToMessageLoop());
  EXPECT_TRUE(MainThreadCalls::OnMainThread());
  const DWORD mainThread = GetCurrentThreadId();
  std::atomic<int> ranOnMain{0};
  std::thread worker([&] {
    EXPECT_FALSE(MainThreadCalls::OnMainThread());
    for (int i = 0; i < 50; ++i)
      queue.CallAndWait([&] {
        if (GetCurrentThreadId() == mainThread) ++ranOnMain;
      });
    PostThreadMessageW(mainThread, WM_QUIT, 0, 0);
  });
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  worker.join();
  EXPECT_EQ(ranOnMain, 50);
}
#endif

}  // namespace
}  // namespace plume
