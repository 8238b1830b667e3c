#pragma once
// The screen-saver password services. None exists on this platform, so the saver closes
// without asking and a password change does nothing; a verifier can be installed here
// without touching the callers.
#include <cstdint>
#include <memory>

namespace plume {

class PasswordService {
 public:
  virtual ~PasswordService() = default;
  // Asks the user for the password before the saver closes; true lets it close.
  virtual bool Verify(uint64_t parentWindow) = 0;
  // Lets the user change the password, with `parentWindow` as the dialog's owner.
  virtual void Change(uint64_t parentWindow) = 0;
};

// The installed service; nullptr (the default) when there is none.
PasswordService* InstalledPasswordService();
// Installs a service (tests, or a platform that has one); nullptr removes it.
void InstallPasswordService(std::unique_ptr<PasswordService> service);

// Runs the password change for `parentWindow`; without a service it does nothing.
void ChangeSaverPassword(uint64_t parentWindow);
// The installed service's own answer to whether the saver may close: true without a service,
// false when the service fails. (Whether a password is wanted at all is decided before this,
// by VerifySaverPassword of the full-screen window.)
bool PasswordServiceAllowsClose(uint64_t parentWindow);

}  // namespace plume
