#pragma once
// The system's screen-saver password libraries, where the system still has them: the
// verifier "VerifyScreenSavePwd" of PASSWORD.CPL and the change dialog "PwdChangePasswordA"
// of MPR.DLL, both loaded from the system folder when asked for and unloaded after. Windows
// NT and later keep the password with the user's logon and have no PASSWORD.CPL, so there
// the saver closes without asking and the change does nothing.
#include <memory>

#include "platform/Password.h"

namespace plume {

std::unique_ptr<PasswordService> MakeSystemPasswordService();

}  // namespace plume
