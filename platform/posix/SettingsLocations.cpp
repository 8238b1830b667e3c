/*
 * Lists where settings files may be: registry.ini under plumeworks in the user's config folder
 * first, then in each system config folder. Fixed install folders serve as a fallback, and a
 * system registry lookup here always finds nothing.
 */
#include "platform/SettingsLocations.h"

#include "platform/posix/Xdg.h"

namespace plume {

std::vector<std::string> RegistryStandInFiles() {
  std::vector<std::string> files;
  if (const std::string home = XdgConfigHome(); !home.empty()) files.push_back(home + "/plumeworks/registry.ini");
  for (const std::string& dir : XdgConfigDirs()) files.push_back(dir + "/plumeworks/registry.ini");
  return files;
}

InstallFolders FallbackInstallFolders() {
  return {"/usr/share/plume/Screensaver Pro/", "/usr/share/plume/Screensaver/"};
}

std::optional<std::string> ReadSystemRegistryValue(std::string_view, std::string_view) { return std::nullopt; }

}  // namespace plume
