#pragma once
// Paces a running transition: asks the main thread to draw each next frame, waits for
// it, and sleeps the rest of the surface's Delay. It never draws itself. Its end
// notification (the surface's AnimationDone) also runs on the main thread.
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace plume {

class TCustomPlumescreen;

class TAnimateThread : public QThread {
 public:
  // Starts running at once, at the owner's ThreadPriority.
  explicit TAnimateThread(TCustomPlumescreen* Owner);
  ~TAnimateThread() override;

  // Asks the thread to end; it stops sleeping and leaves its loop at the next test.
  void Terminate();
  // Cuts a sleep short so the thread tests the owner's Manual and stopping flags again.
  void Wake();
  // True once the end notification has run and the thread needs the main thread no more.
  bool Done() const { return FDone.load(); }

 protected:
  void run() override;

 private:
  void Execute();
  void NextFrame();
  bool ShouldStop() const;

  TCustomPlumescreen* FOwner;
  std::mutex FSleepMutex;
  std::condition_variable FWake;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FDone{false};
};

}  // namespace plume
