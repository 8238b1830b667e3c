#include "core/settings/Registry.h"

#include "platform/SettingsLocations.h"
#include "core/settings/ProfileFile.h"

namespace plume {

std::vector<std::string> DefaultRegistryFiles() { return RegistryStandInFiles(); }

std::optional<std::string> ReadRegistryValue(const std::vector<std::string>& files, std::string_view keyPath,
                                             std::string_view valueName) {
  while (!keyPath.empty() && keyPath.front() == '\\') keyPath.remove_prefix(1);
  for (const std::string& path : files) {
    const ProfileFile file(path);
    // The first file holding the section answers, with empty text when the value is missing; later
    // sources are not asked.
    if (!file.SectionExists(keyPath)) continue;
    std::string value = file.ReadString(keyPath, valueName, "");
    for (char& c : value)
      if (c == '\\') c = '/';
    return value;
  }
  // Where the system has a registry of its own, it answers what no stand-in file holds.
  std::optional<std::string> value = ReadSystemRegistryValue(keyPath, valueName);
  if (value)
    for (char& c : *value)
      if (c == '\\') c = '/';
  return value;
}

}  // namespace plume
