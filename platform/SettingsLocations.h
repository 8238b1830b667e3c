#pragma once
// Where the saver's machine-wide settings live besides the settings file beside the program.
// POSIX systems have no registry: profile files named registry.ini stand in for it (see
// core/settings/Registry.h), looked up after the XDG base-directory rules. Windows has the real
// registry, read here.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plume {

// The registry stand-in files, first asked first: $XDG_CONFIG_HOME/plumeworks/registry.ini
// (default ~/.config/...), then each $XDG_CONFIG_DIRS entry's (default /etc/xdg). None on
// Windows.
std::vector<std::string> RegistryStandInFiles();

// Where the saver's shared files are installed when the registry does not say: the first
// when it exists, else the second. Each ends in "/".
struct InstallFolders {
  std::string preferred;
  std::string lastResort;
};
InstallFolders FallbackInstallFolders();

// The value `valueName` ("@" for the key's default value) of the key `keyPath` under
// HKEY_LOCAL_MACHINE, as UTF-8; empty text when the key opens but has no such string value;
// nullopt when the key does not open, and always on systems without a registry.
std::optional<std::string> ReadSystemRegistryValue(std::string_view keyPath, std::string_view valueName);

}  // namespace plume
