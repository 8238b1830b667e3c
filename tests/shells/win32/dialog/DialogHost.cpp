// Shows the settings dialog for the saver this program is started as, the way the saver does
// in its configuration mode: load the settings beside the program, show the dialog, end
// when it closes. The Wine test drives it; a renamed copy serves as any saver.
#include <windows.h>

#include "platform/ProgramPath.h"
#include "core/settings/SaverSetting.h"
#include "shells/win32/dialog/SettingsDialog.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  plume::LoadSettings(plume::ProgramPath());
  return plume::RunSettingsDialog(instance, nullptr);
}
