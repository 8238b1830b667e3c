#include "platform/InstanceLock.h"

#include "platform/win32/Wide.h"

namespace plume {

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::TryAcquire(const std::string& name) {
  if (handle_ != -1) return true;
  // A named mutex in the session's namespace: a second CreateMutex of the same name opens
  // the first and says so, and the system drops the name with the last handle.
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, win32::Wide(name).c_str());
  if (mutex == nullptr) return false;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(mutex);
  return true;
}

void InstanceLock::Release() {
  if (handle_ == -1) return;
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
}

std::string InstanceLockPath() { return kInstanceLockName; }

bool AcquireSingleInstance() {
  // Never destroyed: the lock lives exactly as long as the process.
  static InstanceLock* lock = new InstanceLock;
  return lock->TryAcquire(InstanceLockPath());
}

}  // namespace plume
