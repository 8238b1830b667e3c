#pragma once
// One running copy of the saver at a time: an exclusive flock on a file named
// "plumeworksscreensaverimage" in $XDG_RUNTIME_DIR (else the temp dir). The kernel releases
// it when the process ends, even on a crash, so a stale file never blocks a later start.
#include <string>

namespace plume {

inline constexpr const char* kInstanceLockName = "plumeworksscreensaverimage";

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock on the file at `path`, creating it (mode 0600) when missing. False when
  // another holder has it, or when the file cannot be opened or locked at all.
  bool TryAcquire(const std::string& path);
  bool Held() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_ = -1;
};

// The lock file's path: $XDG_RUNTIME_DIR/plumeworksscreensaverimage, else in the temp dir.
std::string InstanceLockPath();

// Takes the process-wide lock and keeps it until the process ends. False when another
// process holds it. Calling it again in the same process returns true.
bool AcquireSingleInstance();

}  // namespace plume
