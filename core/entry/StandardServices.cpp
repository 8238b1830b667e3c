/*
 * Builds the EntryServices every shell shares: the instance lock, settings loading followed by the
 * optional hook, the password change and both foreground-window calls; printing, display, failure
 * reporting and the window run stay empty for the shell to fill.
 */
#include "core/entry/Entry.h"
#include "core/entry/RunMode.h"
#include "core/settings/SaverSetting.h"
#include "platform/Foreground.h"
#include "platform/InstanceLock.h"
#include "platform/Password.h"

namespace plume {

EntryServices StandardEntryServices(std::function<void()> afterSettingsLoaded) {
  EntryServices services;
  services.acquireInstanceLock = AcquireSingleInstance;
  services.loadSettings = [after = std::move(afterSettingsLoaded)](const std::string& programPath) {
    LoadSettings(programPath);
    if (after) after();
  };
  // ParentHandle is read when the call runs, so it holds the value ParseCommandLine set, not the
  // one at build time.
  services.changePassword = [] { ChangeSaverPassword(ParentHandle); };
  services.foregroundWindow = GetForegroundWindow;
  services.setForegroundWindow = SetForegroundWindow;
  return services;
}

}  // namespace plume
