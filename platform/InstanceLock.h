#pragma once
// One running copy of the saver at a time, per user. On POSIX systems an exclusive flock on
// a file named "plumeworksscreensaverimage" in $XDG_RUNTIME_DIR (else the temp dir); on
// Windows the named mutex of that name. The system releases either when the process ends,
// even on a crash, so a stale lock never blocks a later start.
#include <cstdint>
#include <string>

namespace plume {

inline constexpr const char* kInstanceLockName = "plumeworksscreensaverimage";

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock named `path` (a file, created mode 0600 when missing; on Windows the
  // mutex's name). False when another holder has it, or when it cannot be made at all.
  bool TryAcquire(const std::string& path);
  bool Held() const { return handle_ != -1; }
  void Release();

 private:
  intptr_t handle_ = -1;
};

// The lock's name: $XDG_RUNTIME_DIR/plumeworksscreensaverimage, else a per-user file in the
// temp dir; on Windows the mutex name itself.
std::string InstanceLockPath();

// Takes the process-wide lock and keeps it until the process ends. False when another
// process holds it. Calling it again in the same process returns true.
bool AcquireSingleInstance();

}  // namespace plume
