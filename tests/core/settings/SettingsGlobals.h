#pragma once
// Puts the settings globals back to their start-of-process state between tests.
#include "core/settings/SaverSetting.h"

namespace plume::test {

inline void ResetSettingsGlobals() {
  SaverSetting = TSaverSetting{};
  SettingsIni = ProfileFile{};
  SettingsFileName.clear();
  ProgramDir.clear();
  SaverBaseName.clear();
  InstallDir.clear();
  TransitionKeys.clear();
}

// Sources that see only what a test puts in place.
inline SettingsSources IsolatedSources(const std::string& root, std::vector<std::string> registryFiles = {}) {
  SettingsSources sources;
  sources.registryFiles = std::move(registryFiles);
  sources.fallbackInstallDir = root + "usr/share/plume/Screensaver Pro/";
  sources.lastResortInstallDir = root + "usr/share/plume/Screensaver/";
  return sources;
}

}  // namespace plume::test
