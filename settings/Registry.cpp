/*
 * Looks up registry-style values in INI files under the XDG config folders, with the user's folder
 * first.
 */
#include "settings/Registry.h"

#include "platform/Xdg.h"
#include "settings/ProfileFile.h"

namespace plume {

std::vector<std::string> DefaultRegistryFiles() {
  std::vector<std::string> files;
  if (const std::string home = XdgConfigHome(); !home.empty()) files.push_back(home + "/plumeworks/registry.ini");
  for (const std::string& dir : XdgConfigDirs()) files.push_back(dir + "/plumeworks/registry.ini");
  return files;
}

std::optional<std::string> ReadRegistryValue(const std::vector<std::string>& files, std::string_view keyPath,
                                             std::string_view valueName) {
  while (!keyPath.empty() && keyPath.front() == '\\') keyPath.remove_prefix(1);
  for (const std::string& path : files) {
    const ProfileFile file(path);
    // The first file holding the section decides. A value missing there gives an empty string;
    // later files are not tried.
    if (!file.SectionExists(keyPath)) continue;
    std::string value = file.ReadString(keyPath, valueName, "");
    // Each backslash becomes a slash, so Windows-style paths turn into ones this system takes.
    for (char& c : value)
      if (c == '\\') c = '/';
    return value;
  }
  return std::nullopt;
}

}  // namespace plume
