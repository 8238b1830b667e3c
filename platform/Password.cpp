#include "platform/Password.h"

namespace plume {
namespace {

std::unique_ptr<PasswordService>& Slot() {
  static std::unique_ptr<PasswordService> service;
  return service;
}

}  // namespace

PasswordService* InstalledPasswordService() { return Slot().get(); }

void InstallPasswordService(std::unique_ptr<PasswordService> service) { Slot() = std::move(service); }

void ChangeSaverPassword(uint64_t parentWindow) {
  // Whatever the service does, the caller ends the process next; nothing may escape.
  try {
    if (PasswordService* service = InstalledPasswordService()) service->Change(parentWindow);
  } catch (...) {
  }
}

bool PasswordServiceAllowsClose(uint64_t parentWindow) {
  try {
    if (PasswordService* service = InstalledPasswordService()) return service->Verify(parentWindow);
  } catch (...) {
    return false;  // a verifier that fails does not open the screen
  }
  return true;
}

}  // namespace plume
