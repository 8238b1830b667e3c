#pragma once
// A descriptor another thread can make readable to rouse an event loop that watches it: the
// way a toolkit's loop learns of calls waiting for the main thread. POSIX only (an eventfd);
// Windows loops are roused by a posted message instead.
namespace plume {

class WakeEvent {
 public:
  WakeEvent();
  ~WakeEvent();
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;

  // The descriptor to watch for reading; -1 when none could be made.
  int Descriptor() const { return fd_; }
  // Makes it readable (any thread).
  void Signal();
  // Makes it unreadable again: one read empties it, whatever the number of signals.
  void Drain();

 private:
  int fd_ = -1;
};

}  // namespace plume
